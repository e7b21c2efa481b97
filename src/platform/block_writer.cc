#include "platform/block_writer.h"

#include <cstring>

namespace zarn {

BlockWriter::BlockWriter(ByteSink& out)
    : out_(out), block_(std::make_unique_for_overwrite<char[]>(kBlock)) {}

void BlockWriter::write(std::string_view bytes) {
  if (bytes.size() > kBlock - used_) {
    drain();
    if (bytes.size() >= kBlock) {
      if (!failed_ && !out_.write(bytes.data(), bytes.size())) failed_ = true;
      return;
    }
  }
  std::memcpy(block_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void BlockWriter::drain() {
  if (used_ > 0 && !failed_ && !out_.write(block_.get(), used_)) failed_ = true;
  used_ = 0;
}

void BlockWriter::flush() {
  drain();
  if (!failed_ && !out_.flush()) failed_ = true;
}

bool BlockWriter::close() {
  drain();
  bool closed = out_.close();
  return !failed_ && closed;
}

}  // namespace zarn
