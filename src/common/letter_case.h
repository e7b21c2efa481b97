// Letter case in names: the ASCII letters A to Z match a to z, and every
// other byte matches only itself; no locale is consulted.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zarn {

inline constexpr std::array<char, 256> kFoldedByte = [] {
  std::array<char, 256> folded{};
  for (int c = 0; c < 256; ++c) {
    folded[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return folded;
}();

constexpr char foldCase(char c) {
  return kFoldedByte[static_cast<unsigned char>(c)];
}

constexpr bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

// foldCase on eight bytes at once, for names packed into a word: a byte
// gets 0x20 more when its low seven bits lie in 'A'..'Z' and its top bit is
// clear. No sum carries into the next byte.
constexpr uint64_t foldEight(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kTops = 0x8080808080808080ull;
  uint64_t low = x & ~kTops;
  uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
  uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
  return x | (((atLeastA ^ aboveZ) & ~x & kTops) >> 2);
}

}  // namespace zarn
