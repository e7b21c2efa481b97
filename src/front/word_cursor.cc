#include "front/word_cursor.h"

namespace zarn {

namespace {
// Most characters of a word lie above the blank, so one comparison
// usually settles it.
bool isWordSeparator(char c) {
  return static_cast<unsigned char>(c) <= ' ' &&
         (c == ' ' || c == '\t' || c == '\n');
}
}  // namespace

std::optional<std::string_view> WordCursor::nextWord() {
  const char* p = piece_.data();
  size_t n = piece_.size();
  size_t i = pos_;
  while (i < n && isWordSeparator(p[i])) ++i;
  if (i == n) {
    pos_ = n;
    return std::nullopt;
  }
  size_t start = i;
  if (endsInSeparator_) {
    while (!isWordSeparator(p[i])) ++i;
  } else {
    while (i < n && !isWordSeparator(p[i])) ++i;
  }
  pos_ = i < n ? i + 1 : n;
  return std::string_view(p + start, i - start);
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
