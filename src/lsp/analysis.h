// What each word of a program is, as the compile read it: the compile is
// run with a listing record that keeps its notes of every word, so that
// every word is split and bound exactly as zarn splits and binds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/listing_record.h"

namespace zarn::lsp {

using WordKind = WordRole;

// One for every word of a source, so kept small: a source that is
// compiled has far fewer than 2^32 bytes.
struct Word {
  uint32_t offset;  // in the source's bytes
  uint32_t length;
  WordKind kind;
  LitSource lit = LitSource::None;  // a number's
  int target = -1;    // the definition, primitive or keyword index; for a
                      // number, its LIT's index in the table lit names, or
                      // -1 for none
  int32_t value = 0;  // a number's
  int within = -1;    // the definition the word belongs to, or -1
};

// One for every colon definition, so kept small as Word is.
struct Definition {
  std::string name;
  uint32_t nameOffset;
  uint32_t nameLength;
  uint32_t start;  // its :
  uint32_t end;    // just after its ; or its last word
  int32_t first;   // its ROM cells, first to last; last < first for none
  int32_t last;
  std::vector<int> callers;  // the definitions that call it, in order
};

struct Primitive {
  std::string name;
  std::string text;  // what a cell holds for it
  size_t offset;     // of its name in the header's bytes
  size_t length;
};

struct Analysis {
  std::vector<Word> words;  // in the order of the source
  std::vector<Definition> definitions;
  std::vector<Primitive> primitives;  // in the header's order
};

Analysis analyse(std::string_view header, std::string_view source);

// The header's pairs, with where each name stands, as the compile reads
// them.
std::vector<Primitive> readPrimitives(std::string_view header);

// Whether a word's target is in the table its kind names: the tests' and
// the fuzzer's guard on the compile's notes.
bool targetHolds(const Analysis& a, const Word& w);

// The word that holds byte offset, or that ends right at it; null if none.
const Word* wordAt(const Analysis& a, size_t offset);

// The cells a number word compiles to inside a definition, as the ROM
// holds them; empty when it compiles to none.
std::vector<std::string> literalCells(const Analysis& a, const Word& number);

}  // namespace zarn::lsp
