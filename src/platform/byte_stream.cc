#include "platform/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace zarn {

size_t MemorySource::read(char* buf, size_t n) {
  size_t count = std::min(n, bytes_.size() - pos_);
  std::memcpy(buf, bytes_.data() + pos_, count);
  pos_ += count;
  return count;
}

}  // namespace zarn
