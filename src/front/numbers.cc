#include "front/numbers.h"

#include <string>

#include "front/compiler.h"

namespace zarn {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

}  // namespace

std::optional<int32_t> parseNumber(std::string_view word, int base) {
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
  for (; i < n && digitValue(word[i]) < base; ++i) {
    magnitude = magnitude * base + digitValue(word[i]);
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
