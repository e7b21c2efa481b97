// Where a byte stands in its file: line and column count from 1, a line
// ends after each LF, and every other byte (a CR, a tab, each byte of a
// UTF-8 character) is one column. The one count of the source reader, the
// header reader, the messages and the companions.
#pragma once

#include <cstring>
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
  const char* at = bytes.data();
  const char* end = at + bytes.size();
  while (at != end) {
    const void* lf = std::memchr(at, '\n', static_cast<size_t>(end - at));
    if (lf == nullptr) break;
    at = static_cast<const char*>(lf) + 1;
    p = {p.line + 1, 1};
  }
  p.column += static_cast<uint32_t>(end - at);
  return p;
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
