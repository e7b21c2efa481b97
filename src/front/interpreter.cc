// What a word is: a known word, a keyword, a number, or unrecognised, tried
// in that order, so a dictionary entry hides a keyword or number of the
// same spelling.
#include "front/compiler.h"
#include "front/numbers.h"
#include "words/keyword_table.h"

namespace zarn {

namespace {

void compileKnownWord(Compiler& c, const DictEntry& entry) {
  if (!c.compiling) return;
  if (entry.value == 0) {
    c.image.emit(entry.text);
  } else {
    c.image.emit("CALL");
    c.image.emitNumber(entry.value);
  }
}

void reportUnknown(Compiler& c, std::string_view word) {
  c.console.write("\n");
  c.console.flush();
  c.console.write(word);
  c.console.write("  <--What? \n");
  c.console.flush();
  c.badWord = true;
}

}  // namespace

void interpretWord(Compiler& c, std::string_view word) {
  c.badWord = false;
  if (const DictEntry* entry = c.dictionary.find(word)) {
    compileKnownWord(c, *entry);
  } else if (auto keyword = findKeyword(word)) {
    runKeyword(c, *keyword);
  } else if (auto value = parseNumber(word, c.numberBase)) {
    compileLiteral(c, word, *value);
  } else {
    reportUnknown(c, word);
  }
}

}  // namespace zarn
