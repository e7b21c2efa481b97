#include "platform/text_writer.h"

#include <cstring>

namespace zarn {

namespace {
// Large enough that a write costs little per byte, small enough that a
// short run touches few pages (each first touch is a page fault).
constexpr size_t kBlock = 16 * 1024;
}

TextWriter::TextWriter(ByteSink& sink)
    : sink_(sink), buf_(std::make_unique_for_overwrite<char[]>(kBlock)) {}

// The text goes out as the blocks between its LFs, each LF as CR LF.
void TextWriter::write(std::string_view text) {
  while (!text.empty()) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    if (lf == nullptr) {
      put(text.data(), text.size());
      return;
    }
    size_t run = static_cast<const char*>(lf) - text.data();
    put(text.data(), run);
    if (kBlock - used_ < 2) drain();
    buf_[used_++] = '\r';
    buf_[used_++] = '\n';
    text.remove_prefix(run + 1);
  }
}

// Buffers n bytes; a full buffer goes to the sink first, and what could
// never fit goes there directly.
void TextWriter::put(const char* data, size_t n) {
  if (n > kBlock - used_) {
    drain();
    if (n >= kBlock) {
      if (!sink_.write(data, n)) failed_ = true;
      return;
    }
  }
  std::memcpy(buf_.get() + used_, data, n);
  used_ += n;
}

void TextWriter::drain() {
  if (used_ > 0 && !sink_.write(buf_.get(), used_)) failed_ = true;
  used_ = 0;
}

int TextWriter::close() {
  drain();
  bool closed = sink_.close();
  return failed_ || !closed ? -1 : 0;
}

}  // namespace zarn
