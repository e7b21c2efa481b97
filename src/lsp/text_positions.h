// Positions as the protocol counts them: lines from 0, ended by LF, CR LF
// or a lone CR, and characters in code units of the encoding agreed at
// initialize. The compiler counts in bytes and ends a line only at LF;
// everything in between is converted here, in time that does not grow
// with the length of the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zarn::lsp {

enum class Encoding { Utf8, Utf16, Utf32 };

struct LspPosition {
  uint32_t line = 0;
  uint32_t character = 0;
};

class LineIndex {
 public:
  // The view must outlive the index, unchanged.
  explicit LineIndex(std::string_view text);

  // Where byte offset stands; an offset inside a character or a line end
  // stands after it, one past the text at the text's end.
  LspPosition position(size_t offset, Encoding encoding) const;
  // The byte offset of a position; a character past its line's end means
  // the line's end, as the protocol says. None for a line past the last.
  std::optional<size_t> offset(LspPosition at, Encoding encoding) const;
  size_t lines() const { return starts_.size(); }

 private:
  // A character's start in a long line, with the units before it in that
  // line: a position is counted from the mark before it, not from the
  // line's start.
  struct Mark {
    size_t offset;
    uint32_t utf16;
    uint32_t utf32;
  };
  static constexpr size_t kMarkSpacing = 64;

  size_t contentEnd(size_t line) const;
  void markLine(size_t line);
  // The last mark of line at or before offset, or else the line's start.
  Mark from(size_t line, size_t offset) const;
  // The last mark of line whose units in encoding are at most character.
  Mark fromUnits(size_t line, uint32_t character, Encoding encoding) const;
  uint32_t unitsAt(const Mark& m, size_t line, Encoding encoding) const;

  std::string_view text_;
  std::vector<size_t> starts_;  // the first byte of each line
  std::vector<Mark> marks_;     // every kMarkSpacing bytes or so of a long line
};

// The compiler's lines, which end only at LF.
class CompilerLines {
 public:
  explicit CompilerLines(std::string_view text);
  // The byte offset of line and column (both from 1, the column in bytes),
  // clamped to the text.
  size_t offset(uint32_t line, uint32_t column) const;

 private:
  size_t size_;
  std::vector<size_t> starts_;
};

}  // namespace zarn::lsp
