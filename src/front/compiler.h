// The state of one compile: what the source has built so far and the flags
// that the words read and set. Nothing of it is global, so one process can
// run any number of compiles.
#pragma once

#include <cstdint>
#include <string_view>

#include "front/word_cursor.h"
#include "image/code_image.h"
#include "image/control_stack.h"
#include "image/dictionary.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/text_reader.h"

namespace zarn {

struct Compiler {
  Compiler(Console& out, Keyboard& keys)
      : console(out), keyboard(keys), image(out), controlStack(out) {}

  Console& console;
  Keyboard& keyboard;
  CodeImage image;
  Dictionary dictionary;
  ControlStack controlStack;
  WordCursor cursor;
  bool compiling = false;  // between : and ;
  int numberBase = 10;     // HEX and DECIMAL
  bool badWord = false;    // the last word was not recognised
};

// Reads, echoes and compiles the whole source, then says whether a ROM
// file will be made.
void compileSource(Compiler& c, TextReader& source);
void interpretWord(Compiler& c, std::string_view word);
void pauseForKey(Compiler& c);

}  // namespace zarn
