// What a listing of the ROM needs from a compile besides the image and the
// source (which the listing reads again): which line made which cells,
// where each colon definition begins and ends, and the header's primitives.
// The compile fills it only when a listing is wanted (Compiler::listing is
// set); zarn never does. What the compile made of every word is noted only
// where keepNotes asks for it (a language server, whose source is in
// memory anyway): zarn-check's listing reads the file again, so that its
// memory does not grow with the source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/messages.h"
#include "image/dictionary.h"
#include "image/header_file.h"

namespace zarn {

// What the compile made of a word.
enum class WordRole : uint8_t {
  DefinitionName,  // the name after a :
  Call,            // a use of a colon definition
  Primitive,       // a use of a header primitive
  Keyword,
  Number,
  Comment,  // a \ or ( with the text it passes over
  Unknown,
};

// Where a number's LIT cell comes from: none (no LIT is known), a header
// pair, or a colon definition named LIT.
enum class LitSource : uint8_t { None, Primitive, Definition };

// One word of the source as the compile read it. One for every word, so
// kept small.
struct WordNote {
  Position at;
  uint32_t length;  // in bytes; a comment's up to the end of its text
  WordRole role;
  LitSource lit;    // a number's
  // A definition name or call: the definition's index in definitions; a
  // primitive: its pair's index in primitives; a keyword or comment: its
  // index in the keyword table; a number: the index of its LIT, in
  // primitives or definitions as lit says, or -1 for none.
  int32_t target;
  int32_t value;   // a number's
  int32_t within;  // the definition the word belongs to, or -1
};

// Cells first to end - 1, made by the words of one source line.
struct CellRun {
  uint32_t line;
  int32_t first;
  int32_t end;
};

// The cells first to end - 1 that one word made, and where it stands.
struct WordCells {
  Position at;
  std::string word;  // as written
  int32_t first;
  int32_t end;
};

// A colon definition: its name as written, its start (the value of its
// dictionary entry) and its last cell; last < first when it has no cell.
// A definition runs up to the RET of its ;, or up to the cell before the
// next : when that comes first.
struct DefinitionRecord {
  std::string name;
  int32_t first;
  int32_t last;
};

struct ListingRecord {
  void note(Position at, size_t length, WordRole role, int32_t target, int32_t value = 0,
            LitSource lit = LitSource::None) {
    int32_t in = open ? static_cast<int32_t>(definitions.size()) - 1 : -1;
    notes.push_back({at, static_cast<uint32_t>(length), role, lit, target, value, in});
  }
  void noteCells(uint32_t line, int32_t first, int32_t end) {
    if (!cells.empty() && cells.back().line == line && cells.back().end == first) {
      cells.back().end = end;
    } else {
      cells.push_back({line, first, end});
    }
  }
  void noteWord(Position at, std::string_view word, int32_t first, int32_t end) {
    words.push_back({at, std::string(word), first, end});
  }
  // The header's pairs are in the dictionary: the entry each stands for.
  // A pair whose name a later pair takes over has none.
  void notePairs(const Dictionary& dictionary) {
    if (!keepNotes) return;
    for (size_t k = 0; k < primitives.size(); ++k) {
      if (const DictEntry* e = dictionary.find(primitives[k].name)) {
        indexOf[e->text.data()] = static_cast<int32_t>(k);
      }
    }
  }
  // A : with its name, as the dictionary keeps it (its entry's text), and
  // where the name stands; it ends the definition still open, if any. The
  // : itself, noted just before, belongs to the new one.
  void startDefinition(std::string_view name, int32_t first, Position at) {
    endDefinition(first - 1);
    definitions.push_back({std::string(name), first, first - 1});
    open = true;
    if (!keepNotes) return;
    int32_t k = static_cast<int32_t>(definitions.size()) - 1;
    indexOf[name.data()] = k;
    if (!notes.empty()) notes.back().within = k;
    note(at, name.size(), WordRole::DefinitionName, k);
  }
  // The pair or definition that a dictionary entry stands for.
  int32_t entryIndex(const DictEntry& e) const {
    auto it = indexOf.find(e.text.data());
    return it == indexOf.end() ? -1 : it->second;
  }
  // The ; of an open definition, whose RET is cell last; or the end of the
  // source, or the next :.
  void endDefinition(int32_t last) {
    if (open) definitions.back().last = last;
    open = false;
  }

  std::vector<HeaderPair> primitives;  // in the header's order
  bool keepNotes = false;
  std::vector<WordNote> notes;  // only with keepNotes, in the source's order
  // With keepNotes: the pair's or definition's index by the dictionary's
  // copy of its entry's text, which tells entries apart.
  std::unordered_map<const char*, int32_t> indexOf;
  std::vector<CellRun> cells;
  std::vector<WordCells> words;  // each word that made cells, in order
  std::vector<DefinitionRecord> definitions;
  bool open = false;  // the last definition has had no ; yet
  // The text of the last cell before it became X"0000"; none while the
  // image is not finished (the program outgrew the ROM).
  std::optional<std::string> lastCellWas;
};

}  // namespace zarn
