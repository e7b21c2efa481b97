// The known words: the header's primitives and the source's colon
// definitions. A name is found as its newest entry, with the ASCII letters
// A to Z matching a to z and every other byte exact.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/console.h"
#include "platform/text_reader.h"

namespace zarn {

struct DictEntry {
  int32_t value;     // 0: a primitive; else the first cell of a definition
  std::string name;
  std::string text;  // what a cell holds for the word
};

bool sameName(std::string_view a, std::string_view b);

class Dictionary {
 public:
  void add(std::string_view name, std::string_view text, int32_t value);
  // The newest entry of that name, or null.
  const DictEntry* find(std::string_view word) const;

 private:
  struct FoldedHash {
    size_t operator()(std::string_view s) const;
  };
  struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const {
      return sameName(a, b);
    }
  };

  // Entries never move once added, so the index can key on their names.
  // The index holds only the newest entry of each name: that is the one
  // a search from the newest entry to the oldest would meet first.
  std::deque<DictEntry> entries_;
  std::unordered_map<std::string_view, const DictEntry*, FoldedHash, FoldedEqual>
      newest_;
};

// Reads pairs of name and text until the name END; true when END was met.
// At the end of the file before END, the complete pairs are kept.
bool loadHeader(Dictionary& dictionary, TextReader& header);

}  // namespace zarn
