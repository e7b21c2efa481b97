// The ROM file's bytes on their way to the file, a block at a time. Every
// line ends in CR LF here, on every host, so a ROM written on Linux is byte
// for byte the one written at the Windows console. A failed write is
// remembered and decides the result of close().
#pragma once

#include <string_view>

#include "platform/block_writer.h"

namespace zarn {

class RomSink {
 public:
  explicit RomSink(ByteSink& file) : file_(file) {}

  // Room for a line of up to n bytes, written in place and handed back
  // with commit. A line longer than a block goes to write().
  static constexpr size_t kBlock = BlockWriter::kBlock;
  char* lineSpace(size_t n) { return file_.space(n); }
  void commit(char* end) { file_.commit(end); }
  // Bytes of any length; they hold no line end.
  void write(std::string_view bytes) { file_.write(bytes); }
  // The line end of every line of the ROM.
  static char* putLineEnd(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    return p + 2;
  }

  // Writes out what is gathered and closes the file: 0 when every byte
  // reached it, -1 when any write or the close failed.
  int close() { return file_.close() ? 0 : -1; }

 private:
  BlockWriter file_;
};

}  // namespace zarn
