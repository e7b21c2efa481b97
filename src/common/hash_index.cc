#include "common/hash_index.h"

namespace zarn {

// Twice the slots (64 at first), each record put where its hash leads.
void HashIndex::grow() {
  std::vector<uint64_t> old(slots_.empty() ? 64 : 2 * slots_.size(), 0);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (uint64_t s : old) {
    if (s == 0) continue;
    size_t i = (s >> 32) & mask_;
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = s;
  }
}

}  // namespace zarn
