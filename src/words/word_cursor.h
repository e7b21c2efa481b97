// The position in the current piece. The interpreter loop and the keywords
// that read ahead (: \ and the comment) all take from the one cursor, so
// what a keyword takes is never interpreted again. Nothing here reads on
// into the next piece.
#pragma once

#include <optional>
#include <string_view>

#include "common/characters.h"

namespace zarn {

class WordCursor {
 public:
  void reset(std::string_view piece) {
    piece_ = piece;
    pos_ = 0;
    lastStart_ = kNone;
  }
  // The next run of characters other than blank, tab and LF; the separator
  // that ends it is consumed too.
  std::optional<std::string_view> nextWord();
  // After any ')' at the cursor, the text up to the next ')' (consumed) or
  // to the end of the piece.
  std::optional<std::string_view> textUpToParen();
  void skipRest() { pos_ = piece_.size(); }
  std::string_view rest() const { return piece_.substr(pos_); }
  // Whether the last character taken was a ')'.
  bool afterParen() const { return pos_ > 0 && piece_[pos_ - 1] == ')'; }
  // The last word that nextWord took from this piece, or none: the text a
  // comment took is no word.
  std::string_view lastWord() const;
  // The text from a word taken from this piece up to the cursor.
  std::string_view takenSince(std::string_view word) const {
    return {word.data(), static_cast<size_t>(piece_.data() + pos_ - word.data())};
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  std::string_view piece_;
  size_t pos_ = 0;
  size_t lastStart_ = kNone;  // where the last word taken starts
};

// Here, not in the .cc, so that the word loop inlines it: it runs once for
// every word of the source.
inline std::optional<std::string_view> WordCursor::nextWord() {
  const char* p = piece_.data();
  size_t n = piece_.size();
  size_t i = pos_;
  while (i < n && isWordSeparator(p[i])) ++i;
  if (i == n) {
    pos_ = n;
    return std::nullopt;
  }
  size_t start = i;
  lastStart_ = start;
  while (i < n && !isWordSeparator(p[i])) ++i;
  pos_ = i < n ? i + 1 : n;
  return std::string_view(p + start, i - start);
}

}  // namespace zarn
