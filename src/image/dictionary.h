// The known words: the header's primitives and the source's colon
// definitions. A name is found as its newest entry, with the ASCII letters
// A to Z matching a to z and every other byte exact.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/hash_index.h"
#include "common/letter_case.h"

namespace zarn {

struct DictEntry {
  std::string_view text;  // what a cell holds for the word
  int32_t value;          // 0: a primitive; else the first cell of a definition
};

class Dictionary {
 public:
  // Returns the dictionary's own copy of the name. No two entries share
  // the copy of a text that is not empty; where the text is the name, it
  // is that copy.
  std::string_view add(std::string_view name, std::string_view text, int32_t value);
  // The newest entry of that name in any letter case, or null. It stays
  // valid until the next add.
  const DictEntry* find(std::string_view word) const {
    // An empty dictionary has no index to probe. A word whose first byte
    // starts no name is no name: most numbers and keywords are turned away
    // here without a hash.
    if (records_ == 0 || !firstBytes_[firstByte(word)]) return nullptr;
    return findIndexed(word);
  }

 private:
  // A name as the index knows it: its first fifteen bytes folded and its
  // length (up to 255) packed into two words, which hold the whole name
  // when it is no longer than fifteen bytes, and a hash of all its bytes
  // folded. Equal keys of names up to fifteen bytes mean equal names.
  struct Key {
    uint64_t head;  // bytes 0 to 6 and the length
    uint64_t rest;  // bytes 7 to 14
    uint32_t hash;
  };
  // A name and its newest entry. A newer entry of a name hides the older
  // one for good, so it takes the older one's place.
  struct Record {
    uint64_t head;
    uint64_t rest;
    std::string_view name;
    DictEntry entry;
  };

  static constexpr int kRecordShift = 6;  // records per block: 64
  static constexpr size_t kRecordMask = (size_t{1} << kRecordShift) - 1;
  Record& record(size_t n) {
    return recordBlocks_[n >> kRecordShift][n & kRecordMask];
  }
  const Record& record(size_t n) const {
    return recordBlocks_[n >> kRecordShift][n & kRecordMask];
  }

  const DictEntry* findIndexed(std::string_view word) const;
  static Key keyOf(std::string_view name);
  size_t slotFor(std::string_view name, const Key& key) const;
  std::string_view keep(std::string_view bytes);

  // One record per distinct name, and an index of them by the hash of
  // their keys, so a word costs one hash and a probe or two, however many
  // words are known. Records are far too large for four billion of them
  // to fit in memory. They lie in blocks that never move, so a growing
  // dictionary copies none of them.
  std::vector<std::unique_ptr<Record[]>> recordBlocks_;
  size_t records_ = 0;
  HashIndex index_;
  // The folded first bytes of all names (256: the empty name).
  static size_t firstByte(std::string_view name) {
    return name.empty() ? 256 : static_cast<unsigned char>(foldCase(name[0]));
  }
  std::array<bool, 257> firstBytes_{};

  // The bytes of names and texts, in blocks that never move.
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t blockRoom_ = 0;
  char* blockNext_ = nullptr;
};

}  // namespace zarn
