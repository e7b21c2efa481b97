// The ROM file's bytes on their way to the file: gathered in a block and
// written a block at a time. Every line ends in CR LF here, on every host,
// so a ROM written on Linux is byte for byte the one written at the Windows
// console. A failed write is remembered and decides the result of close().
#pragma once

#include <memory>
#include <string_view>

#include "platform/byte_stream.h"

namespace zarn {

class RomSink {
 public:
  explicit RomSink(ByteSink& file);
  RomSink(const RomSink&) = delete;
  RomSink& operator=(const RomSink&) = delete;

  // Bytes of a line; they hold no line end.
  void write(std::string_view bytes);
  void endLine() { write("\r\n"); }
  // Writes out what is gathered and closes the file: 0 when every byte
  // reached it, -1 when any write or the close failed.
  int close();

 private:
  void drain();

  ByteSink& file_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace zarn
