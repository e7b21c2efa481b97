#include "platform/text_reader.h"

#include <cstring>

namespace zarn {

namespace {
constexpr size_t kChunk = 64 * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

TextReader::TextReader(ByteSource& source) : source_(source), buf_(kChunk) {}

// Moves the unread tail to the front and appends one more translated read.
// Returns false when nothing more will ever come.
bool TextReader::fill() {
  if (ended_) return pos_ < end_;
  size_t kept = end_ - pos_;
  std::memmove(buf_.data(), buf_.data() + pos_, kept);
  pos_ = 0;
  end_ = kept;
  if (buf_.size() < kept + kChunk + 1) buf_.resize(kept + kChunk + 1);
  // Raw bytes land one place after the translated text, so that a CR held
  // back from the previous read can still be put in front of them.
  size_t rawStart = kept + 1;
  size_t n = source_.read(buf_.data() + rawStart, kChunk);
  if (n == 0) {
    ended_ = true;
    if (pendingCR_) buf_[end_++] = '\r';
    pendingCR_ = false;
    return pos_ < end_;
  }
  end_ = translate(rawStart, rawStart + n, kept);
  return true;
}

// Translates raw bytes [from, to) in place, writing from out onwards (out is
// always behind from). Returns the new end of the translated text.
size_t TextReader::translate(size_t from, size_t to, size_t out) {
  char* b = buf_.data();
  if (pendingCR_) {
    pendingCR_ = false;
    if (b[from] != '\n') b[out++] = '\r';
  }
  for (size_t r = from; r < to; ++r) {
    char c = b[r];
    if (c == kCtrlZ) {
      ended_ = true;
      break;
    }
    if (c == '\r') {
      if (r + 1 == to) {
        pendingCR_ = true;
        break;
      }
      if (b[r + 1] == '\n') continue;
    }
    b[out++] = c;
  }
  return out;
}

std::optional<std::string_view> TextReader::readPiece(size_t maxChars) {
  while (end_ - pos_ < maxChars && !ended_) fill();
  if (pos_ == end_) return std::nullopt;
  size_t avail = end_ - pos_;
  size_t len = avail < maxChars ? avail : maxChars;
  const char* start = buf_.data() + pos_;
  if (const void* lf = std::memchr(start, '\n', len)) {
    len = static_cast<const char*>(lf) - start + 1;
  }
  pos_ += len;
  return std::string_view(start, len);
}

}  // namespace zarn
