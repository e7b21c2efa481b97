// Bytes on their way to a device, gathered in a block and written a block
// at a time: 16 KiB, large enough that a write costs little per byte, small
// enough that a short run touches few pages (each first touch is a page
// fault). The console and the ROM file both write through one. Once the
// device refuses a write, the rest is dropped and the failure remembered.
#pragma once

#include <memory>
#include <string_view>

#include "platform/byte_stream.h"

namespace zarn {

class BlockWriter {
 public:
  static constexpr size_t kBlock = 16 * 1024;

  explicit BlockWriter(ByteSink& out);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Room for up to n bytes (n at most kBlock), written in place and handed
  // back with commit: the bytes are built where they will be written from,
  // so they are never copied within zarn.
  char* space(size_t n) {
    if (n > kBlock - used_) drain();
    return block_.get() + used_;
  }
  void commit(char* end) { used_ = static_cast<size_t>(end - block_.get()); }
  // Bytes of any length.
  void write(std::string_view bytes);
  // Writes out what is gathered and pushes it to the device.
  void flush();
  // Writes out what is gathered and closes the device: true when every
  // byte reached it.
  bool close();

 private:
  void drain();

  ByteSink& out_;
  std::unique_ptr<char[]> block_;  // never cleared: a short run touches little
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace zarn
