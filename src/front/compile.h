// The steps of the front: reading the source piece by piece, what each word
// is, numbers, and the checks of the whole program, by the file that holds
// each. They work on the compile's state and call the keyword table below.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text_reader.h"
#include "words/compiler.h"

namespace zarn {

// front/source_reader.cc: reads, echoes and compiles the whole source;
// returns where its end stands. compileSourceNoted is the same compile
// that also notes in c.listing, which must keep notes, what it made of
// each word; its loop is built apart, so that the plain one has no trace
// of the notes.
Position compileSource(Compiler& c, TextReader& source);
Position compileSourceNoted(Compiler& c, TextReader& source);
void pauseForKey(Compiler& c);

// front/program_checks.cc: the warnings about the program as a whole, once
// the source has been read: constructs left open from the first entry on,
// and those of the definitions and the last cell.
void warnAboutProgram(Compiler& c, Position end);

// front/interpreter.cc: a known word, a keyword, a number, or unrecognised;
// with kNotes, each noted in c.listing. Built for both values.
template <bool kNotes>
void interpretWord(Compiler& c, std::string_view word);
// front/interpreter.cc: the warning about a run of words that compile
// nothing outside a definition, once the run has ended.
void endIdleRun(Compiler& c);

// front/numbers.cc: numbers and the literals they compile to. Values beyond
// 32 bits are clamped to the nearest signed 32-bit value.
std::optional<int32_t> parseNumber(std::string_view word, int base);
void compileLiteral(Compiler& c, int32_t value);

}  // namespace zarn
