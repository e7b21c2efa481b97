#include "front/numbers.h"

#include <array>
#include <string>

#include "front/compiler.h"

namespace zarn {

namespace {

bool isSpace(char c) {
  return static_cast<unsigned char>(c) <= ' ' &&
         (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
          c == '\r');
}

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

// Most numbers in a source are a few decimal digits and nothing else:
// their value needs no sign, prefix or range check. None when the word is
// not such a number.
std::optional<int32_t> plainDecimal(std::string_view word) {
  if (word.empty() || word.size() > 9) return std::nullopt;
  int32_t value = 0;
  for (char c : word) {
    unsigned digit = static_cast<unsigned char>(c) - unsigned('0');
    if (digit > 9) return std::nullopt;
    value = value * 10 + static_cast<int32_t>(digit);
  }
  return value;
}

}  // namespace

std::optional<int32_t> parseNumber(std::string_view word, int base) {
  if (base == 10) {
    if (auto value = plainDecimal(word)) return value;
  }
  size_t i = 0;
  size_t n = word.size();
  while (i < n && isSpace(word[i])) ++i;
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

void compileLiteral(Compiler& c, std::string_view word, int32_t value) {
  const DictEntry* lit = c.dictionary.find("LIT");
  if (lit == nullptr) {
    c.console.framed("Can't find LIT in dictionary");
    return;
  }
  if (!c.compiling) return;
  // A ROM word holds 16 bits: -32768 to -1 are their two's complement,
  // anything else outside 0 to 65535 has no ROM word.
  if (value < -32768 || value > 65535) {
    c.console.framed(std::string(word) + "  <--Out of range");
    return;
  }
  c.image.emit(lit->text);
  c.image.emitNumber(value);
}

}  // namespace zarn
