// The one hash of the compiler's tables: bytes taken eight to a 64-bit
// word, each word mixed into the hash so that its bits spread over the
// whole word, for tables of 2^k slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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
// inside them; for one n, different bytes give different words. Bytes
// keep their values, so a fold of the word folds each byte.
inline uint64_t packShort(const char* p, size_t n) {
  if (n >= 8) return load64(p);
  if (n >= 4) return load32(p) | (load32(p + n - 4) >> (8 * (8 - n))) << 32;
  if (n == 0) return 0;
  return uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 |
         uint64_t(uint8_t(p[n - 1])) << 16;
}

constexpr uint64_t mixWord(uint64_t x) {
  x *= 0x9e3779b97f4a7c15ull;
  return x ^ (x >> 29);
}

// The hash of the bytes from `from` on, continued from seed; each word of
// eight bytes goes through fold first (for names: their letter case).
// Bytes of different lengths may meet in one hash: a table compares.
template <typename Fold>
uint64_t hashBytes(std::string_view bytes, Fold fold, uint64_t seed = 0,
                   size_t from = 0) {
  uint64_t h = seed;
  size_t i = from;
  for (; i + 8 <= bytes.size(); i += 8) h = mixWord(h ^ fold(load64(bytes.data() + i)));
  if (i < bytes.size()) {
    h = mixWord(h ^ fold(packShort(bytes.data() + i, bytes.size() - i)));
  }
  return h;
}

}  // namespace zarn
