// The console stream: every message and the echo of the source go through
// one buffer, in the order written. Text becomes visible at flush(), when
// the buffer fills, and when the stream is destroyed.
#pragma once

#include <memory>
#include <string_view>

#include "platform/byte_stream.h"

namespace zarn {

class Console {
 public:
  explicit Console(ByteSink& out);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void write(std::string_view text);
  void flush();
  // A line end that flushes, the text, and a line end that flushes.
  void framed(std::string_view text);

 private:
  void drain();

  ByteSink& out_;
  std::unique_ptr<char[]> buf_;  // never cleared: a short run touches little
  size_t used_ = 0;
  // Once the device refuses output (a closed pipe, a full disk) the rest is
  // dropped: the console is a report, and losing it must not stop the run.
  bool failed_ = false;
};

}  // namespace zarn
