// The state of one compile and the steps a word goes through, by the file
// that holds each. Nothing of it is global, so one process can run any
// number of compiles. The keyword handlers in words/ work on this state;
// nothing here includes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/reporter.h"
#include "front/word_cursor.h"
#include "image/code_image.h"
#include "image/control_stack.h"
#include "image/dictionary.h"
#include "platform/keyboard.h"
#include "platform/text_reader.h"

namespace zarn {

struct Compiler {
  Compiler(Messages& messages, Keyboard& keys)
      : report(messages), keyboard(keys), image(report) {}

  Reporter report;
  Keyboard& keyboard;
  CodeImage image;
  Dictionary dictionary;
  ControlStack controlStack;
  WordCursor cursor;
  bool compiling = false;  // between : and ;
  int numberBase = 10;     // HEX and DECIMAL
  bool badWord = false;    // the last word was not recognised
};

// front/source_reader.cc: reads, echoes and compiles the whole source;
// returns where its end stands.
Position compileSource(Compiler& c, TextReader& source);
void pauseForKey(Compiler& c);

// front/interpreter.cc: a known word, a keyword, a number, or unrecognised.
void interpretWord(Compiler& c, std::string_view word);

// front/numbers.cc: numbers and the literals they compile to. Values beyond
// 32 bits are clamped to the nearest signed 32-bit value.
std::optional<int32_t> parseNumber(std::string_view word, int base);
void compileLiteral(Compiler& c, int32_t value);

// words/keyword_table.cc: the words the compiler itself acts on, in the
// language's fixed order. The index (0 to 50) of the keyword that word
// names in any letter case, and the running of its action.
std::optional<int> findKeyword(std::string_view word);
void runKeyword(Compiler& c, int index);

}  // namespace zarn
