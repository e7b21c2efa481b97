// Short byte strings as machine words: a name or a text of a few bytes is
// compared and hashed as one or two words instead of byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zarn {

inline uint64_t load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint64_t load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The n bytes at p (n up to 8) in one word, found with loads that stay
// inside them; for one n, different bytes give different words.
inline uint64_t packShort(const char* p, size_t n) {
  if (n == 8) return load64(p);
  if (n >= 4) return load32(p) | (load32(p + n - 4) >> (8 * (8 - n))) << 32;
  if (n == 0) return 0;
  return uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 |
         uint64_t(uint8_t(p[n - 1])) << 16;
}

// A word's bits spread over the whole word, for an index of 2^k slots.
inline size_t mixWord(uint64_t x) {
  x *= 0x9e3779b97f4a7c15ull;
  return static_cast<size_t>(x ^ (x >> 29));
}

}  // namespace zarn
