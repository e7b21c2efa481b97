#include "platform/text_writer.h"

namespace zarn {

namespace {
constexpr size_t kBlock = 64 * 1024;
}

void TextWriter::write(std::string_view text) {
  for (char c : text) {
    if (c == '\n') buf_ += '\r';
    buf_ += c;
  }
  if (buf_.size() >= kBlock) drain();
}

void TextWriter::drain() {
  if (!buf_.empty() && !sink_.write(buf_.data(), buf_.size())) failed_ = true;
  buf_.clear();
}

int TextWriter::close() {
  drain();
  bool closed = sink_.close();
  return failed_ || !closed ? -1 : 0;
}

}  // namespace zarn
