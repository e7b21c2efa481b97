#include "common/messages.h"

#include <cstring>

#include "common/hex.h"
#include "common/limits.h"

namespace zarn {

namespace {

char* copyOut(char* at, std::string_view part) {
  std::memcpy(at, part.data(), part.size());
  return at + part.size();
}

// Appends the parts to out, which grows once for them all.
template <typename... Parts>
void appendAll(std::string& out, Parts... parts) {
  size_t size = out.size();
  out.resize(size + (parts.size() + ...));
  char* at = out.data() + size;
  ((at = copyOut(at, parts)), ...);
}

std::string quoted(std::string_view s) {
  using namespace std::string_view_literals;
  std::string text;
  appendAll(text, "'"sv, s, "'"sv);
  return text;
}

std::string at(Position p) {
  return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

std::string bytesAfter(uint32_t n, const char* verb) {
  return std::to_string(n) + (n == 1 ? " byte after it is " : " bytes after it are ") + verb;
}

// The construct a word took: the one its keyword opened, or the loop start
// that a WHILE with no BEGIN put back in place of one.
std::string construct(const Message& m) {
  if (m.noBegin) return "the loop start put back by the WHILE at " + at(m.openedAt);
  return "the " + std::string(m.keyword) + " at " + at(m.openedAt);
}

// The construct and the word that closes it. A million BEGINs left open
// make a million of them.
void appendOpening(const Message& m, std::string_view where, std::string& out) {
  using namespace std::string_view_literals;
  // IF, ELSE and WHILE leave a jump; BEGIN and FOR do not.
  bool jump = m.keyword == "IF"sv || m.keyword == "ELSE"sv ||
              (m.keyword.starts_with('W') && m.keyword == "WHILE"sv);
  appendAll(out, "'"sv, m.keyword, "' has no "sv, m.closer, " before "sv, where,
            jump ? ": its jump goes to cell 0"sv : ": a later word that closes a construct takes it"sv);
}

// The texts made from their message, each named after its row.
std::string unknownWordConsole(const Message& m) { return std::string(m.word) + "  <--What? "; }
std::string outOfRangeConsole(const Message& m) {
  return std::string(m.word) + "  <--Out of range";
}
std::string outsideDefinitionConsole(const Message& m) {
  return std::string(m.keyword) + " must be in colon definition";
}
std::string tooLargeConsole(const Message&) {
  return "Program too large: ROM holds " + std::to_string(kRomCells) + " cells";
}

void unknownWordCheck(const Message& m, std::string& out) {
  using namespace std::string_view_literals;
  appendAll(out, "unknown word '"sv, m.word, "'; nothing compiled for it"sv);
}
std::string outOfRangeCheck(const Message& m) {
  return "number " + quoted(m.word) + " is outside " + std::to_string(kLeastWordNumber) + " to " +
         std::to_string(kGreatestWordNumber) + "; nothing compiled for it";
}
std::string noLitCheck(const Message& m) {
  return "number " + quoted(m.word) + " needs LIT in the header";
}
std::string outsideDefinitionCheck(const Message& m) {
  return quoted(m.word) + " outside a colon definition does nothing";
}
std::string listEmptyCheck(const Message& m) {
  return quoted(m.word) + " has no open construct to close";
}
std::string tooLargeCheck(const Message&) {
  return "program too large: the ROM holds " + std::to_string(kRomCells) + " cells";
}
void openAtSemicolonCheck(const Message& m, std::string& out) {
  appendOpening(m, "the ';' of its definition", out);
}
void openAtEndCheck(const Message& m, std::string& out) {
  appendOpening(m, "the end of the source", out);
}
std::string mismatchedCheck(const Message& m) {
  return quoted(m.word) + " closes " + construct(m) + ", not " + std::string(m.expected);
}
std::string closedElsewhereCheck(const Message& m) {
  return quoted(m.word) + " closes " + construct(m) +
         (m.outside ? ", outside any definition" : ", of another definition");
}
std::string colonInDefinitionCheck(const Message& m) {
  return quoted(m.word) + " opens " + quoted(m.name) + " while " + quoted(m.openName) + " (" +
         at(m.openedAt) + ") is open: " + quoted(m.openName) + " has no ';' and runs on into " +
         quoted(m.name);
}
std::string endsInDefinitionCheck(const Message& m) {
  return "the source ends inside the definition of " + quoted(m.name) +
         ": it has no ';' and no RET";
}
// The last cell is the last definition's own when it made any cells;
// otherwise it is whatever an earlier word made.
std::string mainNotLastCheck(const Message& m) {
  std::string text = "'main' is not the last definition: " + quoted(m.name) + " comes after it";
  if (m.cellText.empty()) {
    return text + ", and the last cell of " + quoted(m.name) + " becomes X\"0000\"";
  }
  return text + " and makes no cell: the last cell (" + hex(m.cell) + ", " +
         std::string(m.cellText) + " made at " + at(m.openedAt) + ") becomes X\"0000\"";
}
std::string lastCellReplacedCheck(const Message& m) {
  return "the last cell (" + hex(m.cell) + ") holds " + std::string(m.cellText) +
         ", which is lost: the last cell becomes X\"0000\"";
}
std::string straySemicolonCheck(const Message& m) {
  return "';' outside a colon definition compiles a RET into the last cell (" + hex(m.cell) +
         "): that RET becomes X\"0000\", not main's, so main returns to no caller";
}
void splitWordCheck(const Message& m, std::string& out) {
  using namespace std::string_view_literals;
  appendAll(out, "'"sv, m.word, "' and '"sv, m.rest,
            "' are one word cut at the 79-character edge of a piece: they are read as two"sv);
}
std::string commentCutCheck(const Message& m) {
  return quoted(m.word) +
         " comes after a '\\' comment on its line but is not part of it: the "
         "comment ends at the 79-character edge of its piece";
}
std::string parenCutCheck(const Message& m) {
  return quoted(m.word) +
         " comment is cut at the 79-character edge: the rest of its line is compiled";
}
std::string cutByNulCheck(const Message& m) {
  return "byte 0 cuts off the rest of its piece: the " +
         bytesAfter(m.byteCountAfter, "neither echoed nor compiled");
}
std::string cutByCtrlZCheck(const Message& m) {
  return "byte 26 (Ctrl-Z) ends the file: " + bytesAfter(m.byteCountAfter, "not read");
}
std::string noEffectCheck(const Message& m) {
  return quoted(m.word) + " is accepted but compiles nothing; " + std::string(m.hint);
}
std::string compilesNothingCheck(const Message& m) {
  std::string text = quoted(m.word) + " outside a colon definition compiles nothing";
  if (m.wordCountAfter == 0) return text;
  if (m.wordCountAfter == 1) return text + " (nor does the word after it)";
  return text + " (nor do the " + std::to_string(m.wordCountAfter) + " words after it)";
}
std::string hidesPrimitiveCheck(const Message& m) {
  return "definition " + quoted(m.word) + " hides the header primitive of that name (" +
         std::string(m.cellText) + ")";
}
std::string hidesKeywordCheck(const Message& m) {
  return "definition " + quoted(m.word) + " hides the keyword " + std::string(m.keyword) +
         ", which no longer acts";
}
std::string hidesDefinitionCheck(const Message& m) {
  return "definition " + quoted(m.word) + " hides the one at cell " + hex(m.cell) +
         "; calls compiled before it keep going there";
}
std::string namedLikeNumberCheck(const Message& m) {
  return "definition " + quoted(m.word) + " is named like a number: every " + quoted(m.word) +
         " after it calls it";
}
std::string callLikeNumberCheck(const Message& m) {
  return quoted(m.word) + " reads as a number in HEX but calls the definition of that name at " +
         at(m.openedAt) + ", as every " + quoted(m.word) + " after it does";
}
std::string mainPrimitiveCheck(const Message& m) {
  return "header primitive " + quoted(m.word) +
         " is no definition: the startup jump goes to cell 0";
}
std::string forColonToRCheck(const Message& m) {
  return "'>R' is a colon definition: " + quoted(m.word) + " puts its name " + quoted(m.name) +
         " into the ROM as an instruction";
}
std::string numberColonLitCheck(const Message& m) {
  return "'LIT' is a colon definition: number " + quoted(m.word) + " puts its name " +
         quoted(m.name) + " into the ROM as an instruction";
}

constexpr Audience kError = Audience::ConsoleError;
constexpr Audience kText = Audience::ConsoleText;
constexpr Audience kWarning = Audience::Warning;

// A hazard: a warning of zarn-check's alone, at its word.
MessageRow warning(std::string_view name, MessageText check, bool atEnd = false) {
  return {name, kWarning, Shape::Never, atEnd, {}, check};
}

}  // namespace

MessageRow messageRow(MessageKind kind) {
  using K = MessageKind;
  switch (kind) {
    case K::Usage:
      return {"Usage", kText, Shape::Bare, false,
              "At DOS prompt, type:  zarn <.zsf_filename> (No ext)", {}};
    case K::NoHeaderFile:
      return {"NoHeaderFile", kText, Shape::Early, false, "problem opening .HED file", {}};
    case K::NoSourceFile:
      return {"NoSourceFile", kText, Shape::Early, false, "problem opening .ZSF file", {}};
    case K::NoRomFile:
      return {"NoRomFile", kText, Shape::Early, false, "problem opening .ROM file", {}};
    case K::NoEnd:
      return {"NoEnd", kError, Shape::Framed, true, "No END in .HED file",
              "no END in the header"};
    case K::HeaderReadFailed:
      return {"HeaderReadFailed", kText, Shape::Early, false, "problem reading .HED file", {}};
    case K::UnknownWord:
      return {"UnknownWord", kError, Shape::Framed, false, unknownWordConsole,
              unknownWordCheck};
    case K::OutOfRange:
      return {"OutOfRange", kError, Shape::Framed, false, outOfRangeConsole, outOfRangeCheck};
    case K::NoLit:
      return {"NoLit", kError, Shape::Framed, false, "Can't find LIT in dictionary",
              noLitCheck};
    case K::NoToR:
      return {"NoToR", kError, Shape::Framed, false, "Can't find >R in dictionary",
              "FOR needs >R in the header"};
    case K::OutsideDefinition:
      return {"OutsideDefinition", kError, Shape::Framed, false, outsideDefinitionConsole,
              outsideDefinitionCheck};
    case K::ListEmpty:
      return {"ListEmpty", kError, Shape::Inline, false, "List empty", listEmptyCheck};
    case K::MissingName:
      return {"MissingName", kError, Shape::Framed, false, "Missing name after :",
              "':' at the end of a line has no name"};
    case K::TooLarge:
      return {"TooLarge", kError, Shape::Framed, false, tooLargeConsole, tooLargeCheck};
    case K::Prompt:
      return {"Prompt", kText, Shape::Prompt, false, "Press any key to continue ", {}};
    case K::SourceReadFailed:
      return {"SourceReadFailed", kText, Shape::Framed, false, "problem reading .ZSF file", {}};
    case K::RomCreated:
      return {"RomCreated", kText, Shape::Framed, false, "Created .rom file ", {}};
    case K::NoRomCreated:
      return {"NoRomCreated", kText, Shape::Framed, false, "No .rom file created", {}};
    case K::RomWriteFailed:
      return {"RomWriteFailed", kText, Shape::Framed, false, "problem writing .ROM file", {}};
    case K::OpenAtSemicolon: return warning("OpenAtSemicolon", openAtSemicolonCheck);
    case K::OpenAtEnd: return warning("OpenAtEnd", openAtEndCheck);
    case K::Mismatched: return warning("Mismatched", mismatchedCheck);
    case K::ClosedElsewhere: return warning("ClosedElsewhere", closedElsewhereCheck);
    case K::ColonInDefinition: return warning("ColonInDefinition", colonInDefinitionCheck);
    case K::EndsInDefinition:
      return warning("EndsInDefinition", endsInDefinitionCheck, true);
    case K::NoMain:
      return warning("NoMain", "no definition of 'main': the startup jump goes to cell 0", true);
    case K::MainNotLast: return warning("MainNotLast", mainNotLastCheck);
    case K::LastCellReplaced: return warning("LastCellReplaced", lastCellReplacedCheck);
    case K::StraySemicolon: return warning("StraySemicolon", straySemicolonCheck);
    case K::SplitWord: return warning("SplitWord", splitWordCheck);
    case K::CommentCut: return warning("CommentCut", commentCutCheck);
    case K::ParenCut: return warning("ParenCut", parenCutCheck);
    case K::CutByNul: return warning("CutByNul", cutByNulCheck);
    case K::CutByCtrlZ: return warning("CutByCtrlZ", cutByCtrlZCheck);
    case K::NoEffect: return warning("NoEffect", noEffectCheck);
    case K::CompilesNothing: return warning("CompilesNothing", compilesNothingCheck);
    case K::HidesPrimitive: return warning("HidesPrimitive", hidesPrimitiveCheck);
    case K::HidesKeyword: return warning("HidesKeyword", hidesKeywordCheck);
    case K::HidesDefinition: return warning("HidesDefinition", hidesDefinitionCheck);
    case K::NamedLikeNumber: return warning("NamedLikeNumber", namedLikeNumberCheck);
    case K::CallLikeNumber: return warning("CallLikeNumber", callLikeNumberCheck);
    case K::MainPrimitive: return warning("MainPrimitive", mainPrimitiveCheck);
    case K::ForColonToR: return warning("ForColonToR", forColonToRCheck);
    case K::NumberColonLit: return warning("NumberColonLit", numberColonLitCheck);
  }
  return {"?", kText, Shape::Never, false, {}, {}};  // no kind comes here
}

}  // namespace zarn
