#include "platform/console.h"

#include <cstring>

namespace zarn {

namespace {
// Large enough that a write costs little per byte, small enough that a
// short run touches few pages (each first touch is a page fault).
constexpr size_t kBlock = 16 * 1024;
}

Console::Console(ByteSink& out)
    : out_(out), buf_(std::make_unique_for_overwrite<char[]>(kBlock)) {}

Console::~Console() { flush(); }

void Console::write(std::string_view text) {
  if (failed_) return;
  if (text.size() > kBlock - used_) {
    drain();
    if (text.size() >= kBlock) {
      if (!failed_ && !out_.write(text.data(), text.size())) failed_ = true;
      return;
    }
  }
  std::memcpy(buf_.get() + used_, text.data(), text.size());
  used_ += text.size();
}

void Console::drain() {
  if (used_ > 0 && !failed_ && !out_.write(buf_.get(), used_)) failed_ = true;
  used_ = 0;
}

void Console::flush() {
  drain();
  if (!failed_ && !out_.flush()) failed_ = true;
}

void Console::framed(std::string_view text) {
  write("\n");
  flush();
  write(text);
  write("\n");
  flush();
}

}  // namespace zarn
