// An open-addressed index of numbered records by a 32-bit hash, for the
// tables of the compiler (the dictionary, the code image's texts). It holds
// 2^k slots, at most half full, so a look-up costs a probe or two and one
// that finds nothing soon meets an empty slot. A slot holds the hash in
// its high half and the record's number + 1 in its low half, 0 when empty:
// most other records are told apart by the hash alone, and the index grows
// without looking at a record. Records of one hash are still different
// records: the caller says which one it seeks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarn {

class HashIndex {
 public:
  // Room for one record more than `records`; a slot found before a
  // growth is found again after it.
  void makeRoom(size_t records) {
    if (2 * (records + 1) > slots_.size()) grow();
  }

  // The slot of the record of this hash for which same(number) holds, or
  // else the empty slot where it belongs. The index must have slots; it is
  // never full, so the probe ends.
  template <typename Same>
  [[gnu::always_inline]] size_t find(uint32_t hash, Same same) const {
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      uint64_t s = slots_[i];
      if (s == 0) return i;
      if (s >> 32 == hash && same(static_cast<uint32_t>(s) - 1)) return i;
    }
  }
  bool isEmpty(size_t slot) const { return slots_[slot] == 0; }
  // The number of the record at a full slot.
  uint32_t number(size_t slot) const { return static_cast<uint32_t>(slots_[slot]) - 1; }
  // Puts record `number` of this hash into the empty slot that find gave.
  void put(size_t slot, uint32_t hash, uint32_t number) {
    slots_[slot] = uint64_t{hash} << 32 | (number + 1);
  }

 private:
  void grow();

  std::vector<uint64_t> slots_;
  size_t mask_ = 0;  // slots less one: a hash starts its probe at hash & mask_
};

}  // namespace zarn
