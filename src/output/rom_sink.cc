#include "output/rom_sink.h"

#include <cstring>

namespace zarn {

RomSink::RomSink(ByteSink& file)
    : file_(file), block_(std::make_unique_for_overwrite<char[]>(kBlock)) {}

void RomSink::write(std::string_view bytes) {
  if (bytes.size() > kBlock) {
    drain();
    if (!file_.write(bytes.data(), bytes.size())) failed_ = true;
    return;
  }
  char* p = lineSpace(bytes.size());
  std::memcpy(p, bytes.data(), bytes.size());
  commit(p + bytes.size());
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
