// Every console text of the compiler, as data: what happened, where, and
// the word it concerns. zarn's console writes them in its own shapes
// (console_messages.h); another reader of the same compile can write them
// its own way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

enum class MessageKind : uint8_t {
  // The run before the compile, each ending it.
  Usage,           // no argument
  NoHeaderFile,    // ZARN.HED cannot be opened
  NoSourceFile,    // NAME.zsf cannot be opened
  NoRomFile,       // NAME.rom cannot be created
  // The header.
  NoEnd,           // the header ends before its END
  HeaderReadFailed,  // a read of ZARN.HED failed: the run ends
  // The words of the source.
  UnknownWord,     // none of a known word, a keyword or a number
  OutOfRange,      // a number that no ROM word holds
  NoLit,           // a number, and no LIT in the dictionary
  NoToR,           // FOR, and no >R in the dictionary
  OutsideDefinition,  // a keyword that compiles only inside a definition
  ListEmpty,       // a branch word found no open construct
  MissingName,     // : as the last word of its piece
  TooLarge,        // the cell that would be the ROM's 8001st
  // The pause after an unknown word, and the end of the source.
  Prompt,
  SourceReadFailed,  // a read of the source failed: the rest of it is missing
  RomCreated,
  NoRomCreated,
  RomWriteFailed,  // writing or closing NAME.rom failed
  // Hazards that the language lets pass in silence. zarn's console shows
  // none of them; zarn-check reports them as warnings.
  OpenAtSemicolon,   // a construct still open at the ; of its definition
  OpenAtEnd,         // a construct still open at the end of the source
  Mismatched,        // a word that closes a construct of another kind
  EndsInDefinition,  // the source ends before the ; of its last definition
  NoMain,            // no definition of main
  MainNotLast,       // a definition after main
  LastCellReplaced,  // the last cell, other than a RET, becomes X"0000"
  SplitWord,         // a word across the 79-character edge of a piece
  CommentCut,        // a word after a \ comment, in a later piece of its line
  CutByNul,          // a byte 0 ends the text of its piece
  CutByCtrlZ,        // a byte 26 ends the file
  NoEffect,          // a keyword that is accepted and compiles nothing
  HidesPrimitive,    // a definition named like a header primitive
  HidesKeyword,      // a definition named like a keyword
  HidesDefinition,   // a definition named like an earlier one
  MainPrimitive,     // a header primitive named main
  ForColonToR,       // FOR while >R is a colon definition
};

// The kinds that the console never shows.
constexpr bool isHazard(MessageKind kind) { return kind >= MessageKind::OpenAtSemicolon; }

// Where a message stands: line and column count from 1 in the file's own
// lines and bytes. A message about no word stands just after the file's
// last byte; one about the run as a whole stands in no file.
enum class MessageFile : uint8_t { None, Header, Source };

struct Position {
  uint32_t line = 1;
  uint32_t column = 1;
};

// The views last only as long as the call that reports the message.
struct Message {
  explicit Message(MessageKind k, MessageFile f = MessageFile::None, Position p = {},
                   std::string_view w = {})
      : kind(k), file(f), at(p), word(w) {}

  MessageKind kind;
  MessageFile file = MessageFile::None;
  Position at;
  std::string_view word;     // as written; empty when there is none
  std::string_view keyword;  // a keyword as the table spells it: the one
                             // that needs a definition, or that opened or
                             // closes a construct
  std::string_view other;    // a second text: what a definition hides, what
                             // a construct lacks, a cell's text, a word's rest
  Position otherAt;          // Mismatched: where the construct was opened
  uint32_t count = 0;        // bytes cut off; a cell's address; a start cell
};

// The text zarn's console shows for the message, without its framing.
std::string consoleText(const Message& m);

// The text zarn-check shows for the message: what happened, in plain words.
std::string checkText(const Message& m);

// Receives what a compile shows: the source as it is read, and messages.
class Messages {
 public:
  virtual ~Messages() = default;
  virtual void echo(std::string_view text) = 0;
  virtual void report(const Message& m) = 0;
  // Whether the hazards are wanted at all: looking for them costs the
  // compile time and memory that zarn, which shows none of them, saves.
  virtual bool wantsHazards() const { return false; }
};

}  // namespace zarn
