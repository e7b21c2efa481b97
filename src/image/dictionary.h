// The known words: the header's primitives and the source's colon
// definitions. A name is found as its newest entry, with the ASCII letters
// A to Z matching a to z and every other byte exact.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/text_reader.h"

namespace zarn {

struct DictEntry {
  int32_t value;     // 0: a primitive; else the first cell of a definition
  std::string name;
  std::string text;  // what a cell holds for the word
};

// Every byte as it is, except the ASCII letters A to Z, which become a to z.
inline constexpr std::array<char, 256> kFoldedByte = [] {
  std::array<char, 256> folded{};
  for (int c = 0; c < 256; ++c) {
    folded[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return folded;
}();

constexpr char foldCase(char c) {
  return kFoldedByte[static_cast<unsigned char>(c)];
}

constexpr bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

class Dictionary {
 public:
  void add(std::string_view name, std::string_view text, int32_t value);
  // The newest entry of that name, or null.
  const DictEntry* find(std::string_view word) const;

 private:
  // A name as the index knows it: its first fifteen bytes folded and its
  // length (up to 255) packed into two words, which hold the whole name
  // when it is no longer than fifteen bytes, and a hash of all its bytes.
  struct Key {
    uint64_t head;  // bytes 0 to 6 and the length
    uint64_t rest;  // bytes 7 to 14
    size_t hash;
  };
  // One slot of the index: the words of a name and its newest entry. A
  // word outside a definition is matched in the index alone.
  struct Slot {
    uint64_t head = 0;
    uint64_t rest = 0;
    const DictEntry* entry = nullptr;
  };

  static Key keyOf(std::string_view name);
  size_t slotFor(std::string_view name, Key key) const;
  void grow();

  // Entries never move once added, so the index can point at them. The
  // index holds only the newest entry of each name: that is the one a
  // search from the newest entry to the oldest would meet first. It is
  // open-addressed, a power of two in size and at most half full, so a
  // word costs one hash and a probe or two, however many words are known;
  // a word that is no name (most often a number) probes until an empty
  // slot, and fuller slots would make that run long.
  std::deque<DictEntry> entries_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;   // slots less one, kept: a slot is no power of two in size
  size_t used_ = 0;   // slots in use: the distinct names
};

// Reads pairs of name and text until the name END; true when END was met.
// At the end of the file before END, the complete pairs are kept.
bool loadHeader(Dictionary& dictionary, TextReader& header);

}  // namespace zarn
