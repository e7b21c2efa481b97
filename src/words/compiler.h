// The state of one compile, which the interpreter (front/) and the keyword
// actions share, and what words/ offers the layer above it: the keyword
// table (keyword_table.h) and the warning about constructs left open. Nothing of it is
// global, so one process can run any number of compiles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/reporter.h"
#include "image/code_image.h"
#include "image/control_stack.h"
#include "image/dictionary.h"
#include "image/listing_record.h"
#include "platform/keyboard.h"
#include "words/keyword_table.h"
#include "words/word_cursor.h"

namespace zarn {

struct Compiler {
  Compiler(Messages& messages, Keyboard& keys)
      : report(messages),
        keyboard(keys),
        image(report),
        controlStack(messages.wantsHazards()),
        lookForHazards(messages.wantsHazards()) {}

  Reporter report;
  Keyboard& keyboard;
  CodeImage image;
  Dictionary dictionary;
  ControlStack controlStack;
  WordCursor cursor;
  bool compiling = false;  // between : and ;
  int numberBase = 10;     // HEX and DECIMAL
  // Set by interpretWord when the word it was given is none of a known
  // word, a keyword or a number (and reported as unknown); cleared at the
  // start of every word. The source loop pauses for a key when it is set.
  bool badWord = false;

  // Whether the hazards are looked for (in zarn-check's compile and those
  // of the companions; zarn's looks for none), and what the warnings about
  // them need to know of the compile so far.
  bool lookForHazards;
  size_t definitionDepth = 0;   // the ControlStack entries below the current
                                // definition's own, since its :
  std::string_view definitionName;  // the last definition's, as the
                                    // dictionary keeps it
  Position definitionAt;        // where that name stands
  Position lastCellAt;          // the word that compiled the last cell,
  std::string lastCellWord;     // and that word as written
  int32_t mainRet = -1;         // the RET of the last ';' that closed main
  int32_t strayRet = -1;        // the RET of the last ';' outside a definition
  bool strayAfterMain = false;  // and only such RETs lie between it and main's
  std::optional<Position> headerMainAt;  // a header primitive named main
  bool pieceEndsLine = true;    // the current piece holds its line end
  bool commentCut = false;      // a \ comment met the end of a piece, not
                                // of its line
  std::optional<Position> parenCut;  // a ( comment met the end of a piece
  bool litIsColon = false;      // LIT is a colon definition, and the header
                                // has none
  bool litKnown = false;        // LIT has been found in the dictionary
  // The run of known words and numbers outside a definition, which compile
  // nothing: its first word, where that stands, and how many follow it.
  std::string idleWord;
  Position idleAt;
  uint32_t idleWordCountAfter = 0;
  // The name that the : of the current word gave a definition, where it
  // hides nothing; the interpreter, which reads numbers, checks whether it
  // reads as one.
  std::string_view freshName;
  std::string_view newName;  // the name that : gave, whatever it hides
  // The definitions named in base 10 like a number that only base 16
  // reads (ADD), by their names' copies in the dictionary, with where each
  // name stands; each is warned of at its first call in base 16, and
  // dropped.
  std::unordered_map<const char*, Position> hexNamed;
  // Filled when a listing is wanted, in a compile that looks for the
  // hazards (zarn-check's): its notes are taken where theirs are, so that
  // zarn's compile tests no more than it did without them.
  ListingRecord* listing = nullptr;
};

// words/open_constructs.cc: warns of the constructs entered from ControlStack
// entry `from` on that are still open, each once.
void warnOpenConstructs(Compiler& c, size_t from, MessageKind kind);

}  // namespace zarn
