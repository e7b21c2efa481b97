// What a word is: a known word, a keyword, a number, or unrecognised, tried
// in that order, so a dictionary entry hides a keyword or number of the
// same spelling.
#include "front/compile.h"

namespace zarn {

namespace {

void compileKnownWord(Compiler& c, const DictEntry& entry) {
  if (!c.compiling) return;
  if (entry.value == 0) {
    c.image.emit(entry.text);
  } else {
    c.image.emit(Instruction::Call);
    c.image.emitNumber(entry.value);
  }
}

// Out of line, so that the loop of a plain compile stays as it is.
[[gnu::noinline]] void noteCells(Compiler& c, int32_t before) {
  c.listing->noteCells(c.report.wordAt().line, before, c.image.here());
}

}  // namespace

void interpretWord(Compiler& c, std::string_view word) {
  c.badWord = false;
  c.report.setWord(word);
  int32_t before = c.image.here();
  if (const DictEntry* entry = c.dictionary.find(word)) {
    compileKnownWord(c, *entry);
  } else if (auto keyword = findKeyword(word)) {
    runKeyword(c, *keyword);
  } else if (auto value = parseNumber(word, c.numberBase)) {
    compileLiteral(c, *value);
  } else {
    c.report.report(MessageKind::UnknownWord);
    c.badWord = true;
  }
  if (c.hazards && c.image.here() != before) {
    c.lastCellAt = c.report.wordAt();
    if (c.listing) noteCells(c, before);
  }
}

}  // namespace zarn
