// The console stream: every message and the echo of the source go through
// one block, in the order written. Text becomes visible at flush(), when
// the block fills, and when the stream is destroyed. Once the device
// refuses output (a closed pipe, a full disk) the rest is dropped: the
// console is a report, and losing it must not stop the run.
#pragma once

#include <string_view>

#include "platform/block_writer.h"

namespace zarn {

class Console {
 public:
  explicit Console(ByteSink& out) : out_(out) {}
  ~Console() { flush(); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void write(std::string_view text) { out_.write(text); }
  void flush() { out_.flush(); }
  // A line end that flushes, the text, and a line end that flushes.
  void framed(std::string_view text);

 private:
  BlockWriter out_;
};

}  // namespace zarn
