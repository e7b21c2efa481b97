#include "output/rom_sink.h"

#include <cstring>

namespace zarn {

namespace {
// Large enough that a write costs little per byte, small enough that a
// short run touches few pages (each first touch is a page fault).
constexpr size_t kBlock = 16 * 1024;
}  // namespace

RomSink::RomSink(ByteSink& file)
    : file_(file), block_(std::make_unique_for_overwrite<char[]>(kBlock)) {}

void RomSink::write(std::string_view bytes) {
  if (bytes.size() > kBlock - used_) {
    drain();
    if (bytes.size() > kBlock) {  // a text longer than a block goes alone
      if (!file_.write(bytes.data(), bytes.size())) failed_ = true;
      return;
    }
  }
  std::memcpy(block_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void RomSink::drain() {
  if (used_ > 0 && !file_.write(block_.get(), used_)) failed_ = true;
  used_ = 0;
}

int RomSink::close() {
  drain();
  bool closed = file_.close();
  return failed_ || !closed ? -1 : 0;
}

}  // namespace zarn
