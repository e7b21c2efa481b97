// Number words and the literals they compile to.
#include <array>

#include "common/characters.h"
#include "common/limits.h"
#include "front/compile.h"

namespace zarn {

namespace {

// The value of each byte as a digit: 0 to 35 for 0-9, a-z and A-Z, 99 for
// anything else.
constexpr std::array<uint8_t, 256> kDigitValue = [] {
  std::array<uint8_t, 256> value{};
  for (int c = 0; c < 256; ++c) {
    value[c] = c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'z' ? c - 'a' + 10
               : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                                      : 99;
  }
  return value;
}();

int digitValue(char c) { return kDigitValue[static_cast<unsigned char>(c)]; }

}  // namespace

std::optional<int32_t> parseNumber(std::string_view word, int base) {
  size_t i = 0;
  size_t n = word.size();
  while (i < n && isNumberSpace(word[i])) ++i;
  bool negative = false;
  if (i < n && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (base == 16 && i + 1 < n && word[i] == '0' &&
      (word[i + 1] == 'x' || word[i + 1] == 'X')) {
    i += 2;
  }
  size_t digitsStart = i;
  uint64_t magnitude = 0;
  bool overflow = false;
  for (int digit; i < n && (digit = digitValue(word[i])) < base; ++i) {
    magnitude = magnitude * base + digit;
    if (magnitude > 0xffffffffull) {
      overflow = true;
      magnitude = 0xffffffffull;
    }
  }
  if (i == digitsStart) {
    // No digit: the value is 0 and the word's first character is where
    // reading stopped.
    if (word.empty() || word[0] == '.') return 0;
    return std::nullopt;
  }
  if (i < n && word[i] != '.') return std::nullopt;
  if (overflow || magnitude > (negative ? 2147483648ull : 2147483647ull)) {
    return negative ? INT32_MIN : INT32_MAX;
  }
  int64_t value = negative ? -static_cast<int64_t>(magnitude)
                           : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(value);
}

void compileLiteral(Compiler& c, int32_t value) {
  const DictEntry* lit = c.dictionary.find("LIT");
  if (lit == nullptr) {
    c.report.report(MessageKind::NoLit);
    return;
  }
  if (!c.compiling) return;
  if (!fitsRomWord(value)) {
    c.report.report(MessageKind::OutOfRange);
    return;
  }
  if (c.lookForHazards && c.litIsColon && lit->value != 0) {
    Message m = c.report.about(MessageKind::NumberColonLit);
    m.name = lit->text;
    c.report.send(m);
  }
  c.image.emit(lit->text);
  c.image.emitNumber(value);
}

}  // namespace zarn
