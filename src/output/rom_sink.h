// The ROM file's bytes on their way to the file: gathered in a block (16
// KiB: a write costs little per byte, and a short run touches few pages)
// and written a block at a time. Every line ends in CR LF here, on every host,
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

  // Room for a line of up to n bytes, written in place and handed back
  // with commit: a line is built where it will be written from, so it is
  // never copied within zarn. A line longer than a block goes to write().
  static constexpr size_t kBlock = 16 * 1024;
  char* lineSpace(size_t n) {
    if (n > kBlock - used_) drain();
    return block_.get() + used_;
  }
  void commit(char* end) { used_ = static_cast<size_t>(end - block_.get()); }
  // Bytes of any length; they hold no line end.
  void write(std::string_view bytes);
  // The line end of every line of the ROM.
  static char* putLineEnd(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    return p + 2;
  }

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
