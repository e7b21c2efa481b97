#include "image/dictionary.h"

namespace zarn {

Dictionary::Key Dictionary::keyOf(std::string_view name) {
  uint64_t head = 0;
  size_t n = name.size();
  size_t inHead = n < 8 ? n : 8;
  for (size_t i = 0; i < inHead; ++i) {
    head |= uint64_t(static_cast<unsigned char>(foldCase(name[i]))) << (8 * i);
  }
  uint64_t h = (head ^ n) * 0x9e3779b97f4a7c15ull;
  for (size_t i = 8; i < n; ++i) {  // FNV-1a over the rest
    h ^= static_cast<unsigned char>(foldCase(name[i]));
    h *= 1099511628211ull;
  }
  return {head, static_cast<uint32_t>(n), static_cast<uint32_t>(h >> 32)};
}

// The slot that holds name, or the empty slot where it belongs. Equal keys
// mean equal names up to eight bytes; longer ones compare the rest.
size_t Dictionary::slotFor(std::string_view name, const Key& key) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.entry == nullptr) return i;
    if (s.key.head == key.head && s.key.size == key.size &&
        (key.size <= 8 ||
         sameName(std::string_view(s.entry->name).substr(8), name.substr(8)))) {
      return i;
    }
  }
}

void Dictionary::grow() {
  std::vector<Slot> old(slots_.empty() ? 256 : 2 * slots_.size());
  old.swap(slots_);
  for (const Slot& s : old) {
    if (s.entry != nullptr) slots_[slotFor(s.entry->name, s.key)] = s;
  }
}

void Dictionary::add(std::string_view name, std::string_view text,
                     int32_t value) {
  entries_.push_back({value, std::string(name), std::string(text)});
  const DictEntry& entry = entries_.back();
  if (2 * (used_ + 1) > slots_.size()) grow();
  Key key = keyOf(name);
  Slot& slot = slots_[slotFor(name, key)];
  if (slot.entry == nullptr) ++used_;
  slot = {key, &entry};
}

const DictEntry* Dictionary::find(std::string_view word) const {
  if (slots_.empty()) return nullptr;
  return slots_[slotFor(word, keyOf(word))].entry;
}

}  // namespace zarn
