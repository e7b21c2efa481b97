#include "words/word_cursor.h"

namespace zarn {

std::optional<std::string_view> WordCursor::textUpToParen() {
  size_t n = piece_.size();
  while (pos_ < n && piece_[pos_] == ')') ++pos_;
  if (pos_ == n) return std::nullopt;
  size_t start = pos_;
  while (pos_ < n && piece_[pos_] != ')') ++pos_;
  std::string_view text = piece_.substr(start, pos_ - start);
  if (pos_ < n) ++pos_;
  return text;
}

std::string_view WordCursor::lastWord() const {
  if (lastStart_ == kNone) return {};
  size_t end = lastStart_;
  while (end < piece_.size() && !isWordSeparator(piece_[end])) ++end;
  return piece_.substr(lastStart_, end - lastStart_);
}

}  // namespace zarn
