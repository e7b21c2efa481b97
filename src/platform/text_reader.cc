#include "platform/text_reader.h"

#include <cstring>

namespace zarn {

namespace {
// Large enough that a read costs little per byte, small enough that a
// short run touches few pages (each first touch is a page fault).
constexpr size_t kChunk = 16 * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

// Room for a read and the unread tail of a piece in front of it.
constexpr size_t kCapacity = kChunk + 1 + 256;

TextReader::TextReader(ByteSource& source)
    : source_(source),
      buf_(std::make_unique_for_overwrite<char[]>(kCapacity)),
      capacity_(kCapacity) {}

// Moves the unread tail to the front and appends one more translated read.
// Returns false when nothing more will ever come.
bool TextReader::fill() {
  if (ended_) return pos_ < end_;
  size_t kept = end_ - pos_;
  if (kept + 1 + kChunk > capacity_) {
    auto bigger = std::make_unique_for_overwrite<char[]>(kept + 1 + kChunk);
    std::memcpy(bigger.get(), buf_.get() + pos_, kept);
    buf_ = std::move(bigger);
    capacity_ = kept + 1 + kChunk;
  } else {
    std::memmove(buf_.get(), buf_.get() + pos_, kept);
  }
  pos_ = 0;
  end_ = kept;
  // Raw bytes land right after the translated text, or one place further
  // when a CR held back from the previous read may still go in front.
  size_t rawStart = kept + (pendingCR_ ? 1 : 0);
  size_t n = source_.read(buf_.get() + rawStart, kChunk);
  if (n == 0) {
    ended_ = true;
    failed_ = source_.failed();
    if (pendingCR_) buf_[end_++] = '\r';
    pendingCR_ = false;
    return pos_ < end_;
  }
  end_ = translate(rawStart, rawStart + n, kept);
  return true;
}

// Translates raw bytes [from, to) in place, writing from out onwards (out is
// never ahead of from). Returns the new end of the translated text. Runs
// without CR or Ctrl-Z, the whole text of most files, move as one block.
size_t TextReader::translate(size_t from, size_t to, size_t out) {
  char* b = buf_.get();
  if (pendingCR_) {
    pendingCR_ = false;
    if (b[from] != '\n') b[out++] = '\r';
  }
  size_t r = from;
  while (r < to) {
    size_t stop = to;
    if (const void* cr = std::memchr(b + r, '\r', to - r)) {
      stop = static_cast<const char*>(cr) - b;
    }
    if (const void* z = std::memchr(b + r, kCtrlZ, stop - r)) {
      stop = static_cast<const char*>(z) - b;
    }
    if (out != r) std::memmove(b + out, b + r, stop - r);
    out += stop - r;
    r = stop;
    if (r == to) break;
    if (b[r] == kCtrlZ) {
      ended_ = true;
      break;
    }
    // A CR: dropped before an LF, kept otherwise; judged with the next read
    // when it is the last byte of this one.
    if (r + 1 == to) {
      pendingCR_ = true;
      break;
    }
    if (b[r + 1] != '\n') b[out++] = '\r';
    ++r;
  }
  return out;
}

std::string_view TextReader::buffered(size_t minChars) {
  while (end_ - pos_ < minChars && !ended_) fill();
  return {buf_.get() + pos_, end_ - pos_};
}

std::optional<std::string_view> TextReader::readPiece(size_t maxChars) {
  while (end_ - pos_ < maxChars && !ended_) fill();
  if (pos_ == end_) return std::nullopt;
  size_t avail = end_ - pos_;
  size_t len = avail < maxChars ? avail : maxChars;
  const char* start = buf_.get() + pos_;
  if (const void* lf = std::memchr(start, '\n', len)) {
    len = static_cast<const char*>(lf) - start + 1;
  }
  pos_ += len;
  return std::string_view(start, len);
}

}  // namespace zarn
