#include "image/dictionary.h"

#include <cstring>

#include "common/hash.h"

namespace zarn {

namespace {

// Names and texts are short: they share blocks of this size, and one that
// would take a large part of a block gets a block of its own.
constexpr size_t kBlockSize = 4096;

// The bytes past the fifteen that the key holds, hashed on from h; names
// that long are rare, so this stays out of the way of the short ones.
[[gnu::noinline]] uint64_t hashOfRest(std::string_view name, uint64_t h) {
  return hashBytes(name, [](uint64_t x) { return foldEight(x); }, h, 15);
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
    rest = foldEight(n <= 15 ? load64(p + n - 8) >> (8 * (15 - n)) : load64(p + 7));
  }
  head |= uint64_t(n < 255 ? n : 255) << 56;
  uint64_t h = mixWord(head ^ mixWord(rest));
  if (n > 15) h = hashOfRest(name, h);
  return {head, rest, static_cast<uint32_t>(h >> 32)};
}

// Inline, as is keyOf: find, which runs for every word of the source, is
// little more than the two. The slot that holds name, or the empty slot
// where it belongs. The index
// is never full, so the probe ends.
inline size_t Dictionary::slotFor(std::string_view name, const Key& key) const {
  for (size_t i = key.hash & mask_;; i = (i + 1) & mask_) {
    uint64_t s = slots_[i];
    if (s == 0) return i;
    if (s >> 32 != key.hash) continue;
    const Record& r = record(static_cast<uint32_t>(s) - 1);
    if (r.head == key.head && r.rest == key.rest &&
        (name.size() <= 15 || sameName(r.name.substr(15), name.substr(15)))) {
      return i;
    }
  }
}

void Dictionary::grow() {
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

// A copy of bytes that lasts as long as the dictionary.
std::string_view Dictionary::keep(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() > kBlockSize / 4) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes.size()));
    std::memcpy(blocks_.back().get(), bytes.data(), bytes.size());
    return {blocks_.back().get(), bytes.size()};
  }
  if (bytes.size() > blockRoom_) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    blockNext_ = blocks_.back().get();
    blockRoom_ = kBlockSize;
  }
  char* copy = blockNext_;
  std::memcpy(copy, bytes.data(), bytes.size());
  blockNext_ += bytes.size();
  blockRoom_ -= bytes.size();
  return {copy, bytes.size()};
}

std::string_view Dictionary::add(std::string_view name, std::string_view text,
                                 int32_t value) {
  if (2 * (records_ + 1) > slots_.size()) grow();
  firstBytes_[firstByte(name)] = true;
  Key key = keyOf(name);
  uint64_t& slot = slots_[slotFor(name, key)];
  // A colon definition's text is its own name: the bytes are kept once.
  std::string_view keptName = keep(name);
  std::string_view keptText = text == name ? keptName : keep(text);
  Record fresh{key.head, key.rest, keptName, {keptText, value}};
  if (slot != 0) {
    record(static_cast<uint32_t>(slot) - 1) = fresh;
    return fresh.name;
  }
  if ((records_ & kRecordMask) == 0) {
    recordBlocks_.push_back(
        std::make_unique_for_overwrite<Record[]>(kRecordMask + 1));
  }
  record(records_++) = fresh;
  slot = uint64_t{key.hash} << 32 | records_;
  return fresh.name;
}

const DictEntry* Dictionary::findIndexed(std::string_view word) const {
  uint64_t slot = slots_[slotFor(word, keyOf(word))];
  return slot == 0 ? nullptr : &record(static_cast<uint32_t>(slot) - 1).entry;
}

}  // namespace zarn
