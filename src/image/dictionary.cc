#include "image/dictionary.h"

#include <cstring>

namespace zarn {

namespace {

uint64_t load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

uint64_t load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The eight bytes of x with A to Z folded onto a to z, all at once: a byte
// gets 0x20 more when its low seven bits lie in 'A'..'Z' and its top bit
// is clear. No sum carries into the next byte.
uint64_t foldEight(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kTops = 0x8080808080808080ull;
  uint64_t low = x & ~kTops;
  uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
  uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
  return x | (((atLeastA ^ aboveZ) & ~x & kTops) >> 2);
}

// The n bytes at p (n up to 7) in one word, found with loads that stay
// inside them; for one n, different bytes give different words.
uint64_t packShort(const char* p, size_t n) {
  if (n >= 4) return load32(p) | (load32(p + n - 4) >> (8 * (8 - n))) << 32;
  if (n == 0) return 0;
  return uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 |
         uint64_t(uint8_t(p[n - 1])) << 16;
}

}  // namespace

inline Dictionary::Key Dictionary::keyOf(std::string_view name) {
  const char* p = name.data();
  size_t n = name.size();
  uint64_t head;
  uint64_t rest = 0;
  if (n <= 7) {
    head = foldEight(packShort(p, n));
  } else {
    head = foldEight(load64(p) & 0x00ffffffffffffffull);
    rest = n <= 15 ? load64(p + n - 8) >> (8 * (15 - n)) : load64(p + 7);
    rest = foldEight(rest);
  }
  head |= uint64_t(n < 255 ? n : 255) << 56;
  uint64_t h = (head ^ (rest * 0xff51afd7ed558ccdull)) * 0x9e3779b97f4a7c15ull;
  for (size_t i = 15; i < n; ++i) {  // FNV-1a over the rest
    h ^= static_cast<unsigned char>(foldCase(name[i]));
    h *= 1099511628211ull;
  }
  return {head, rest, static_cast<size_t>(h >> 32)};
}

// The slot that holds name, or the empty slot where it belongs. Equal words
// mean equal names up to fifteen bytes; longer ones compare the rest.
inline size_t Dictionary::slotFor(std::string_view name, Key key) const {
  for (size_t i = key.hash & mask_;; i = (i + 1) & mask_) {
    const Slot& s = slots_[i];
    if (s.entry == nullptr) return i;
    if (s.head == key.head && s.rest == key.rest &&
        (name.size() <= 15 ||
         sameName(std::string_view(s.entry->name).substr(15), name.substr(15)))) {
      return i;
    }
  }
}

void Dictionary::grow() {
  std::vector<Slot> old(slots_.empty() ? 128 : 2 * slots_.size());
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.entry != nullptr) {
      slots_[slotFor(s.entry->name, keyOf(s.entry->name))] = s;
    }
  }
}

void Dictionary::add(std::string_view name, std::string_view text,
                     int32_t value) {
  DictEntry& entry = entries_.emplace_back();
  entry.value = value;
  entry.name.assign(name);
  entry.text.assign(text);
  if (2 * (used_ + 1) > slots_.size()) grow();
  Key key = keyOf(name);
  Slot& slot = slots_[slotFor(name, key)];
  if (slot.entry == nullptr) ++used_;
  slot = {key.head, key.rest, &entry};
}

const DictEntry* Dictionary::find(std::string_view word) const {
  if (slots_.empty()) return nullptr;
  return slots_[slotFor(word, keyOf(word))].entry;
}

}  // namespace zarn
