#include "front/word_cursor.h"

namespace zarn {

namespace {
bool isWordSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }
}  // namespace

std::optional<std::string_view> WordCursor::nextWord() {
  size_t n = piece_.size();
  while (pos_ < n && isWordSeparator(piece_[pos_])) ++pos_;
  if (pos_ == n) return std::nullopt;
  size_t start = pos_;
  while (pos_ < n && !isWordSeparator(piece_[pos_])) ++pos_;
  std::string_view word = piece_.substr(start, pos_ - start);
  if (pos_ < n) ++pos_;
  return word;
}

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

}  // namespace zarn
