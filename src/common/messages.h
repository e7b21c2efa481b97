// Every message of a compile, as data: what happened, where, and the words
// it concerns. One table (messageRow) says of each kind who sees it, in
// which shape zarn's console shows it, and its texts; zarn's console
// (console_messages.h) and zarn-check each write them their own way from
// that table.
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
  ClosedElsewhere,   // a word that closes a construct opened before the
                     // : of its own definition
  ColonInDefinition,  // a : while a definition is open
  EndsInDefinition,  // the source ends before the ; of its last definition
  NoMain,            // no definition of main
  MainNotLast,       // a definition after main
  LastCellReplaced,  // the last cell, other than a RET, becomes X"0000"
  StraySemicolon,    // the last cell is the RET of a ; outside a definition
  SplitWord,         // a word across the 79-character edge of a piece
  CommentCut,        // a word after a \ comment, in a later piece of its line
  ParenCut,          // a ( comment that meets the edge of its piece
  CutByNul,          // a byte 0 ends the text of its piece
  CutByCtrlZ,        // a byte 26 ends the file
  NoEffect,          // a keyword that is accepted and compiles nothing
  CompilesNothing,   // a known word or number outside a definition
  HidesPrimitive,    // a definition named like a header primitive
  HidesKeyword,      // a definition named like a keyword that acts
  HidesDefinition,   // a definition named like an earlier one
  NamedLikeNumber,   // a definition named like a number
  CallLikeNumber,    // a call in base 16 of a definition named in base 10
                     // like a number that only base 16 reads
  MainPrimitive,     // a header primitive named main
  ForColonToR,       // FOR while >R is a colon definition
  NumberColonLit,    // a number while LIT is a colon definition
};

// Where a message stands: line and column count from 1 in the file's own
// lines and bytes. A message about no word stands just after the file's
// last byte; one about the run as a whole stands in no file.
enum class MessageFile : uint8_t { None, Header, Source };

struct Position {
  uint32_t line = 1;
  uint32_t column = 1;
};

// A kind uses the few fields that its texts name and leaves the rest empty;
// where kinds use a field for different things, its comment lists them.
// Every message that stands at a word of a file holds that word, so that
// each reader shows the same span of bytes without reading the file again;
// one that stands after the file's last byte, or in no file, holds none.
// The views last only as long as the call that reports the message.
struct Message {
  explicit Message(MessageKind k, MessageFile f = MessageFile::None, Position p = {},
                   std::string_view w = {})
      : kind(k), file(f), at(p), word(w) {}

  MessageKind kind;
  MessageFile file = MessageFile::None;
  Position at;
  std::string_view word;      // the word it is about, as written; a keyword
                              // that opened a construct as the table spells
                              // it, which has the length of the one written
  std::string_view keyword;   // a keyword as the table spells it: the one
                              // that needs a definition or that compiles
                              // nothing, or the one that opened a construct
  std::string_view closer;    // the words that should close that construct
  std::string_view hint;      // what to write in place of a keyword that
                              // compiles nothing
  std::string_view expected;  // the construct the word should have closed
  std::string_view name;      // the definition it concerns, its name as
                              // written: the one left open, the one after
                              // main, the one a : opens, a colon >R or LIT
  std::string_view openName;  // the definition still open at that :
  std::string_view cellText;  // a cell's text, as the ROM holds it
  std::string_view rest;      // the second half of a word cut in two
  Position openedAt;          // where that construct or definition opened,
                              // or where the word of that cell stands
  uint32_t cell = 0;          // that cell's address
  uint32_t byteCountAfter = 0;  // how many bytes after it are cut off
  uint32_t wordCountAfter = 0;  // how many words of the same kind follow it
  bool noBegin = false;       // the construct is the loop start that a WHILE
                              // with no BEGIN put back
  bool outside = false;       // that construct was opened outside any definition
};

// Who sees a message.
enum class Audience : uint8_t {
  ConsoleError,  // zarn's console shows it; zarn-check reports it as an error
  ConsoleText,   // zarn's console shows it; zarn-check says it its own way
  Warning,       // zarn's console never shows it; zarn-check warns of it
};

// How a message sits among the rest of zarn's console text.
enum class Shape : uint8_t {
  Framed,  // a line end that flushes, the text, a line end that flushes
  Inline,  // a line end, the text and a line end, unflushed, in order
  Early,   // the text and a line end: the first and last thing shown
  Bare,    // the text alone, with no line end at all
  Prompt,  // a line end that flushes, then the text, flushed
  Never,   // not shown
};

// A text: fixed, or made from the message by a function, which may write
// it at the end of a caller's string: the texts that a million messages
// of one run may share are made so, into a string that keeps its room.
struct MessageText {
  constexpr MessageText() = default;
  constexpr MessageText(const char* text) : fixed(text) {}
  constexpr MessageText(std::string (*function)(const Message&)) : make(function) {}
  constexpr MessageText(void (*function)(const Message&, std::string&)) : append(function) {}
  std::string operator()(const Message& m) const {
    std::string text;
    appendTo(m, text);
    return text;
  }
  void appendTo(const Message& m, std::string& out) const {
    if (append) {
      append(m, out);
    } else if (make) {
      out += make(m);
    } else {
      out += fixed;
    }
  }
  bool empty() const { return make == nullptr && append == nullptr && fixed.empty(); }

  std::string_view fixed;
  std::string (*make)(const Message&) = nullptr;
  void (*append)(const Message&, std::string&) = nullptr;
};

struct MessageRow {
  std::string_view name;  // the kind's name, for tests and tools
  Audience audience;
  Shape shape;            // on zarn's console
  bool atEnd;             // stands just after the last byte of its file
  MessageText console;    // zarn's text, without its framing; empty for warnings
  MessageText check;      // zarn-check's, in plain words; empty for console texts
};

// The row of each kind: the one place that knows them all.
MessageRow messageRow(MessageKind kind);

// The texts of a message in the two programs' words.
inline std::string consoleText(const Message& m) { return messageRow(m.kind).console(m); }
inline std::string checkText(const Message& m) { return messageRow(m.kind).check(m); }
inline bool isWarning(MessageKind kind) { return messageRow(kind).audience == Audience::Warning; }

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
