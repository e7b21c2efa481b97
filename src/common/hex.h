// Lowercase hexadecimal, as the ROM's cells and address comments and every
// message and listing that names a cell show it. The digits come a byte at
// a time from a table: the ROM writer puts one address on every line.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace zarn {

inline constexpr std::array<char, 512> kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (int b = 0; b < 256; ++b) {
    pairs[2 * b] = "0123456789abcdef"[b >> 4];
    pairs[2 * b + 1] = "0123456789abcdef"[b & 0xf];
  }
  return pairs;
}();

// The value of one hexadecimal digit in either letter case, or -1 for any
// other byte: a ROM's cells, a debugger's *CELL and a URI's %XX read them.
inline constexpr int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits of value without leading zeros (0 is "0") at p; returns the
// end. Room for eight digits is enough.
inline char* putHex(char* p, uint32_t value) {
  int digits = value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
  char* end = p + digits;
  char* q = end;
  for (; value > 0xf; value >>= 8) {
    q -= 2;
    std::memcpy(q, &kHexPairs[2 * (value & 0xff)], 2);
  }
  if (q > p) *--q = "0123456789abcdef"[value];
  return end;
}

// All four digits of a 16-bit value at p; returns the end.
inline char* putHex4(char* p, uint16_t value) {
  std::memcpy(p, &kHexPairs[2 * (value >> 8)], 2);
  std::memcpy(p + 2, &kHexPairs[2 * (value & 0xff)], 2);
  return p + 4;
}

// The four digits of putHex4, as a string: a word in zarn-sim's reports.
inline std::string hex4(uint16_t value) {
  char digits[4];
  return std::string(digits, putHex4(digits, value));
}

// The same digits as putHex, as a string.
inline std::string hex(uint32_t value) {
  char digits[8];
  return std::string(digits, putHex(digits, value));
}

}  // namespace zarn
