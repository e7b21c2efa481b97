#include "image/dictionary.h"

namespace zarn {

Dictionary::Key Dictionary::keyOf(std::string_view name) {
  size_t n = name.size();
  uint64_t head = uint64_t(n < 255 ? n : 255) << 56;
  uint64_t rest = 0;
  for (size_t i = 0; i < n && i < 7; ++i) {
    head |= uint64_t(static_cast<unsigned char>(foldCase(name[i]))) << (8 * i);
  }
  for (size_t i = 7; i < n && i < 15; ++i) {
    rest |= uint64_t(static_cast<unsigned char>(foldCase(name[i])))
            << (8 * (i - 7));
  }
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
  size_t mask = slots_.size() - 1;
  for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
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
  ++added_;
  if (4 * (used_ + 1) > 3 * slots_.size()) grow();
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
