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
// where it belongs: names of one hash are told apart by their keys, and
// past fifteen bytes by the rest of their bytes. The comparison is forced
// inline: left as a call, it costs a compile of many words a tenth more.
inline size_t Dictionary::slotFor(std::string_view name, const Key& key) const {
  return index_.find(key.hash, [&](uint32_t number) __attribute__((always_inline)) {
    const Record& r = record(number);
    return r.head == key.head && r.rest == key.rest &&
           (name.size() <= 15 || sameName(r.name.substr(15), name.substr(15)));
  });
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
  index_.makeRoom(records_);
  firstBytes_[firstByte(name)] = true;
  Key key = keyOf(name);
  size_t slot = slotFor(name, key);
  // A colon definition's text is its own name: the bytes are kept once.
  std::string_view keptName = keep(name);
  std::string_view keptText = text == name ? keptName : keep(text);
  Record fresh{key.head, key.rest, keptName, {keptText, value}};
  if (!index_.isEmpty(slot)) {
    record(index_.number(slot)) = fresh;
    return fresh.name;
  }
  if ((records_ & kRecordMask) == 0) {
    recordBlocks_.push_back(
        std::make_unique_for_overwrite<Record[]>(kRecordMask + 1));
  }
  index_.put(slot, key.hash, static_cast<uint32_t>(records_));
  record(records_++) = fresh;
  return fresh.name;
}

const DictEntry* Dictionary::findIndexed(std::string_view word) const {
  size_t slot = slotFor(word, keyOf(word));
  return index_.isEmpty(slot) ? nullptr : &record(index_.number(slot)).entry;
}

}  // namespace zarn
