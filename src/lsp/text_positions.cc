#include "lsp/text_positions.h"

#include <algorithm>

namespace zarn::lsp {

namespace {

// The length of the UTF-8 sequence that starts at text[i], and its code
// point's UTF-16 length; a byte that starts no valid sequence counts as
// one character of one unit, as a replacement character would.
struct Char {
  size_t bytes;
  uint32_t utf16;
};

Char charAt(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  size_t n = b < 0x80 ? 1 : (b & 0xe0) == 0xc0 ? 2 : (b & 0xf0) == 0xe0 ? 3
                         : (b & 0xf8) == 0xf0 ? 4 : 0;
  if (n <= 1 || i + n > text.size()) return {1, 1};
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return {1, 1};
  }
  uint32_t cp = b & (0x7f >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3f);
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return {1, 1};
  return {n, cp >= 0x10000 ? 2u : 1u};
}

uint32_t units(const Char& c, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return static_cast<uint32_t>(c.bytes);
    case Encoding::Utf16: return c.utf16;
    case Encoding::Utf32: return 1;
  }
  return 1;
}

}  // namespace

LineIndex::LineIndex(std::string_view text) : text_(text) {
  starts_.push_back(0);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      starts_.push_back(i + 1);
    }
  }
  for (size_t line = 0; line < starts_.size(); ++line) {
    if (contentEnd(line) - starts_[line] > kMarkSpacing) markLine(line);
  }
}

void LineIndex::markLine(size_t line) {
  size_t end = contentEnd(line);
  size_t next = starts_[line] + kMarkSpacing;
  uint32_t utf16 = 0;
  uint32_t utf32 = 0;
  for (size_t i = starts_[line]; i < end;) {
    if (i >= next) {
      marks_.push_back({i, utf16, utf32});
      next = i + kMarkSpacing;
    }
    Char c = charAt(text_, i);
    utf16 += c.utf16;
    ++utf32;
    i += c.bytes;
  }
}

size_t LineIndex::contentEnd(size_t line) const {
  size_t end = line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
  if (end > starts_[line] && text_[end - 1] == '\n') --end;
  if (end > starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

LineIndex::Mark LineIndex::from(size_t line, size_t offset) const {
  auto it = std::upper_bound(marks_.begin(), marks_.end(), offset,
                             [](size_t o, const Mark& m) { return o < m.offset; });
  if (it == marks_.begin() || (it - 1)->offset < starts_[line]) return {starts_[line], 0, 0};
  return *(it - 1);
}

LineIndex::Mark LineIndex::fromUnits(size_t line, uint32_t character, Encoding encoding) const {
  size_t start = starts_[line];
  auto first = std::lower_bound(marks_.begin(), marks_.end(), start,
                                [](const Mark& m, size_t o) { return m.offset < o; });
  auto last = std::lower_bound(first, marks_.end(), contentEnd(line),
                               [](const Mark& m, size_t o) { return m.offset < o; });
  auto it = std::upper_bound(first, last, character, [&](uint32_t c, const Mark& m) {
    return c < unitsAt(m, line, encoding);
  });
  return it == first ? Mark{start, 0, 0} : *(it - 1);
}

uint32_t LineIndex::unitsAt(const Mark& m, size_t line, Encoding encoding) const {
  switch (encoding) {
    case Encoding::Utf8: return static_cast<uint32_t>(m.offset - starts_[line]);
    case Encoding::Utf16: return m.utf16;
    case Encoding::Utf32: return m.utf32;
  }
  return m.utf32;
}

LspPosition LineIndex::position(size_t offset, Encoding encoding) const {
  offset = std::min(offset, text_.size());
  size_t line = static_cast<size_t>(
      std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1);
  size_t end = contentEnd(line);
  Mark mark = from(line, offset);
  uint32_t character = unitsAt(mark, line, encoding);
  for (size_t i = mark.offset; i < offset && i < end;) {
    Char c = charAt(text_, i);
    character += units(c, encoding);
    i += c.bytes;
  }
  return {static_cast<uint32_t>(line), character};
}

std::optional<size_t> LineIndex::offset(LspPosition at, Encoding encoding) const {
  if (at.line >= starts_.size()) return std::nullopt;
  size_t end = contentEnd(at.line);
  Mark mark = fromUnits(at.line, at.character, encoding);
  size_t i = mark.offset;
  uint32_t character = unitsAt(mark, at.line, encoding);
  while (i < end && character < at.character) {
    Char c = charAt(text_, i);
    character += units(c, encoding);
    i += c.bytes;
  }
  return i;
}

CompilerLines::CompilerLines(std::string_view text) : size_(text.size()) {
  starts_.push_back(0);
  for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    starts_.push_back(i + 1);
  }
}

size_t CompilerLines::offset(uint32_t line, uint32_t column) const {
  if (line == 0) return 0;
  if (line > starts_.size()) return size_;
  return std::min(size_, starts_[line - 1] + (column > 0 ? column - 1 : 0));
}

}  // namespace zarn::lsp
