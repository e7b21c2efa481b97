// Text-mode writing done by our own code, identical on every host: every LF
// goes out as CR LF, so a ROM file written on Linux is byte for byte the one
// written at the Windows console.
#pragma once

#include <memory>
#include <string_view>

#include "platform/byte_stream.h"

namespace zarn {

class TextWriter {
 public:
  explicit TextWriter(ByteSink& sink);
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void write(std::string_view text);
  // Writes out what is buffered and closes the sink: 0 when every byte
  // reached the file, -1 when any write or the close failed.
  int close();

 private:
  void drain();

  ByteSink& sink_;
  std::unique_ptr<char[]> buf_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace zarn
