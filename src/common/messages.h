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
};

// Where a message stands: line and column count from 1 in the file's own
// lines and bytes. A message about no word stands just after the file's
// last byte; one about the run as a whole stands in no file.
enum class MessageFile : uint8_t { None, Header, Source };

struct Position {
  uint32_t line = 1;
  uint32_t column = 1;
};

struct Message {
  MessageKind kind;
  MessageFile file = MessageFile::None;
  Position at;
  std::string_view word;     // as written; empty when there is none
  std::string_view keyword;  // OutsideDefinition: the keyword as the table spells it
};

// The text zarn's console shows for the message, without its framing.
std::string consoleText(const Message& m);

// Receives what a compile shows: the source as it is read, and messages.
class Messages {
 public:
  virtual ~Messages() = default;
  virtual void echo(std::string_view text) = 0;
  virtual void report(const Message& m) = 0;
};

}  // namespace zarn
