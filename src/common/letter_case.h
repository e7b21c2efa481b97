// Letter case in names: the ASCII letters A to Z match a to z, and every
// other byte matches only itself; no locale is consulted.
#pragma once

#include <array>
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

}  // namespace zarn
