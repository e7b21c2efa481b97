// Where a byte stands in its file: line and column count from 1, a line
// ends after each LF, and every other byte (a CR, a tab, each byte of a
// UTF-8 character) is one column. The one count of the source reader, the
// header reader, the messages and the companions.
#pragma once

#include <string_view>

#include "common/messages.h"

namespace zarn {

// The place of the byte after c, which stands at p.
constexpr Position stepOver(Position p, char c) {
  if (c == '\n') return {p.line + 1, 1};
  return {p.line, p.column + 1};
}

// The place of the byte after bytes, which start at p.
inline Position advance(Position p, std::string_view bytes) {
  size_t lastLf = bytes.rfind('\n');
  if (lastLf == std::string_view::npos) {
    return {p.line, p.column + static_cast<uint32_t>(bytes.size())};
  }
  uint32_t lines = 0;
  for (size_t i = 0; i <= lastLf; ++i) lines += bytes[i] == '\n';
  return {p.line + lines, static_cast<uint32_t>(bytes.size() - lastLf)};
}

// Where byte offset of text stands, text being a whole file.
inline Position placeIn(std::string_view text, size_t offset) {
  return advance(Position{}, text.substr(0, offset));
}

}  // namespace zarn
