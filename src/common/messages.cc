#include "common/messages.h"

#include "common/hex.h"
#include "common/limits.h"

namespace zarn {

std::string consoleText(const Message& m) {
  switch (m.kind) {
    case MessageKind::Usage:
      return "At DOS prompt, type:  zarn <.zsf_filename> (No ext)";
    case MessageKind::NoHeaderFile: return "problem opening .HED file";
    case MessageKind::NoSourceFile: return "problem opening .ZSF file";
    case MessageKind::NoRomFile: return "problem opening .ROM file";
    case MessageKind::NoEnd: return "No END in .HED file";
    case MessageKind::HeaderReadFailed: return "problem reading .HED file";
    case MessageKind::UnknownWord: return std::string(m.word) + "  <--What? ";
    case MessageKind::OutOfRange: return std::string(m.word) + "  <--Out of range";
    case MessageKind::NoLit: return "Can't find LIT in dictionary";
    case MessageKind::NoToR: return "Can't find >R in dictionary";
    case MessageKind::OutsideDefinition:
      return std::string(m.keyword) + " must be in colon definition";
    case MessageKind::ListEmpty: return "List empty";
    case MessageKind::MissingName: return "Missing name after :";
    case MessageKind::TooLarge:
      return "Program too large: ROM holds " + std::to_string(kRomCells) + " cells";
    case MessageKind::Prompt: return "Press any key to continue ";
    case MessageKind::SourceReadFailed: return "problem reading .ZSF file";
    case MessageKind::RomCreated: return "Created .rom file ";
    case MessageKind::NoRomCreated: return "No .rom file created";
    case MessageKind::RomWriteFailed: return "problem writing .ROM file";
    default: return {};  // the hazards: the console shows none of them
  }
}

}  // namespace zarn

namespace zarn {

namespace {

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string at(Position p) {
  return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

// What the words that compile nothing would do elsewhere, and what to write.
std::string noEffectHint(std::string_view keyword) {
  if (keyword == "RECURSE") return "call the definition by its name";
  if (keyword == "DO" || keyword == "LOOP") return "count with FOR ... NEXT";
  if (keyword == "CONSTANT" || keyword == "VARIABLE" || keyword == "CREATE" ||
      keyword == "'" || keyword == "ASCII" || keyword == "CONTROL") {
    return "the word after it is compiled as a word of its own";
  }
  if (keyword == ".\"") return "the text after it is compiled as words";
  if (keyword == "LITERAL" || keyword == "," || keyword == "C,") {
    return "write the number itself inside the definition";
  }
  return "the target has no such word";
}

// The construct and the word that closes it.
std::string opening(const Message& m, std::string_view where) {
  std::string text = quoted(m.keyword) + " has no " + std::string(m.other) +
                     " before " + std::string(where);
  if (m.keyword == "IF" || m.keyword == "ELSE" || m.keyword == "WHILE") {
    return text + ": its jump goes to cell 0";
  }
  return text + ": a later word that closes a construct takes it";
}

}  // namespace

std::string checkText(const Message& m) {
  const std::string w = quoted(m.word);
  switch (m.kind) {
    case MessageKind::Usage: return "usage: zarn-check [--werror] [--listing] NAME";
    case MessageKind::NoHeaderFile: return "cannot open ZARN.HED";
    case MessageKind::NoSourceFile: return "cannot open the source";
    case MessageKind::NoRomFile: return "cannot create the ROM";
    case MessageKind::NoEnd: return "no END in the header";
    case MessageKind::UnknownWord: return "unknown word " + w + "; nothing compiled for it";
    case MessageKind::OutOfRange:
      return "number " + w + " is outside -32768 to 65535; nothing compiled for it";
    case MessageKind::NoLit: return "number " + w + " needs LIT in the header";
    case MessageKind::NoToR: return "FOR needs >R in the header";
    case MessageKind::OutsideDefinition:
      return w + " outside a colon definition does nothing";
    case MessageKind::ListEmpty: return w + " has no open construct to close";
    case MessageKind::MissingName: return "':' at the end of a line has no name";
    case MessageKind::TooLarge:
      return "program too large: the ROM holds " + std::to_string(kRomCells) + " cells";
    case MessageKind::HeaderReadFailed:
    case MessageKind::SourceReadFailed:
    case MessageKind::RomWriteFailed:
    case MessageKind::Prompt:
    case MessageKind::RomCreated:
    case MessageKind::NoRomCreated: return consoleText(m);
    case MessageKind::OpenAtSemicolon:
      return opening(m, "the ';' of its definition");
    case MessageKind::OpenAtEnd: return opening(m, "the end of the source");
    case MessageKind::Mismatched:
      return w + " closes the " + std::string(m.other) + " at " + at(m.otherAt) +
             ", not " + std::string(m.keyword);
    case MessageKind::EndsInDefinition:
      return "the source ends inside the definition of " + quoted(m.other) +
             ": it has no ';' and no RET";
    case MessageKind::NoMain:
      return "no definition of 'main': the startup jump goes to cell 0";
    case MessageKind::MainNotLast:
      return "'main' is not the last definition: " + quoted(m.other) +
             " comes after it, and the last cell of " + quoted(m.other) +
             " becomes X\"0000\"";
    case MessageKind::LastCellReplaced:
      return "the last cell (" + hex(m.count) + ") holds " + std::string(m.other) +
             ", which is lost: the last cell becomes X\"0000\"";
    case MessageKind::SplitWord:
      return w + " and " + quoted(m.other) +
             " are one word cut at the 79-character edge of a piece: they are read as two";
    case MessageKind::CommentCut:
      return w + " comes after a '\\' comment on its line but is compiled: the comment "
                 "ends at the 79-character edge of its piece";
    case MessageKind::CutByNul:
      return "byte 0 cuts off the rest of its piece: the " + std::to_string(m.count) +
             (m.count == 1 ? " byte after it is" : " bytes after it are") +
             " neither echoed nor compiled";
    case MessageKind::CutByCtrlZ:
      return "byte 26 (Ctrl-Z) ends the file: " + std::to_string(m.count) +
             (m.count == 1 ? " byte after it is" : " bytes after it are") + " not read";
    case MessageKind::NoEffect:
      return w + " is accepted but compiles nothing; " + noEffectHint(m.keyword);
    case MessageKind::HidesPrimitive:
      return "definition " + w + " hides the header primitive of that name (" +
             std::string(m.other) + ")";
    case MessageKind::HidesKeyword:
      return "definition " + w + " hides the keyword " + std::string(m.keyword) +
             ", which no longer acts";
    case MessageKind::HidesDefinition:
      return "definition " + w + " hides the one at cell " + hex(m.count) +
             "; calls compiled before it keep going there";
    case MessageKind::MainPrimitive:
      return "header primitive " + w + " is no definition: the startup jump goes to cell 0";
    case MessageKind::ForColonToR:
      return "'>R' is a colon definition: " + w + " puts its name " + quoted(m.other) +
             " into the ROM as an instruction";
  }
  return {};
}

}  // namespace zarn
