// The one hash of the compiler's tables: bytes packed eight to a 64-bit
// word, each word mixed into the hash so that its bits spread over the
// whole word, for tables of 2^k slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zarn {

constexpr uint64_t mixWord(uint64_t x) {
  x *= 0x9e3779b97f4a7c15ull;
  return x ^ (x >> 29);
}

// Up to eight bytes, the first in the lowest byte of the word; map gives
// the byte that is packed for each one.
template <typename Map>
constexpr uint64_t packBytes(const char* p, size_t n, Map map) {
  uint64_t word = 0;
  for (size_t i = 0; i < n && i < 8; ++i) {
    word |= uint64_t{static_cast<unsigned char>(map(p[i]))} << (8 * i);
  }
  return word;
}

// The hash of the bytes after the first `from`, continued from seed.
template <typename Map>
constexpr uint64_t hashBytes(std::string_view bytes, Map map, uint64_t seed = 0,
                             size_t from = 0) {
  uint64_t h = seed;
  for (size_t i = from; i < bytes.size(); i += 8) {
    h = mixWord(h ^ packBytes(bytes.data() + i, bytes.size() - i, map));
  }
  return mixWord(h ^ bytes.size());
}

constexpr char sameByte(char c) { return c; }

}  // namespace zarn
