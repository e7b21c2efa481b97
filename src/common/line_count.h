// Where a byte stands in its file: line and column count from 1, a line
// ends after each LF, and every other byte (a CR, a tab, each byte of a
// UTF-8 character) is one column. The count of the source reader, the
// header reader, zarn-check and the listing, which place every message by
// it; the language server turns such places back into byte offsets by the
// same rule (lsp/text_positions.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/messages.h"

namespace zarn {

// The place of the byte after c, which stands at p.
constexpr Position stepOver(Position p, char c) {
  if (c == '\n') return {p.line + 1, 1};
  return {p.line, p.column + 1};
}

// The place of the byte after bytes, which start at p. The LFs are counted
// eight bytes at a time: zarn-check moves over every byte of its files so.
inline Position advance(Position p, std::string_view bytes) {
  const char* at = bytes.data();
  size_t n = bytes.size();
  size_t last = n;  // just after the last LF
  while (last > 0 && at[last - 1] != '\n') --last;
  if (last == 0) {
    p.column += static_cast<uint32_t>(n);
    return p;
  }
  constexpr uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7f7f7f7f7f7f7f7full;
  uint32_t lines = 0;
  size_t i = 0;
  for (; i + 8 <= last; i += 8) {
    uint64_t w;
    std::memcpy(&w, at + i, sizeof w);
    uint64_t x = w ^ (kOnes * '\n');
    // The high bit of each byte of x that is 0, and only of those.
    uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    lines += static_cast<uint32_t>(((zero >> 7) * kOnes) >> 56);
  }
  for (; i < last; ++i) lines += at[i] == '\n';
  return {p.line + lines, static_cast<uint32_t>(1 + n - last)};
}

// The same for bytes that hold no LF but perhaps as their last byte, as a
// piece of the source or a part of one: no byte needs to be looked at,
// which matters to the reader, that moves over every piece.
constexpr Position advanceInLine(Position p, std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == '\n') return {p.line + 1, 1};
  return {p.line, p.column + static_cast<uint32_t>(bytes.size())};
}

// Where byte offset of text stands, text being a whole file.
inline Position placeIn(std::string_view text, size_t offset) {
  return advance(Position{}, text.substr(0, offset));
}

}  // namespace zarn
