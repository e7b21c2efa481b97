// The program that zarn-sim runs: its words, and what it knows of the
// source that made them, from the compile of zarn-check or from a listing
// beside a ROM.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/diagnostics.h"
#include "image/listing_record.h"
#include "platform/keyboard.h"
#include "sim/sim_text.h"
#include "words/compiler.h"

namespace zarn {

// Where a word of the source stands that made a cell.
struct SourcePlace {
  uint32_t line = 0;
  uint32_t column = 0;  // 0 when only the line is known
  std::string word;
};

// The compile, kept for its dictionary and its listing record.
struct KeptCompile {
  Diagnostics diagnostics;
  NoKeyboard keyboard;
  Compiler compiler{diagnostics, keyboard};
  ListingRecord record;
};

struct SimProgram {
  std::vector<uint16_t> words;
  CellLines lines;     // for the reports
  std::string source;  // NAME.zsf without its folder; empty when unknown
  std::unique_ptr<KeptCompile> compile;  // none for a ROM
  std::vector<std::optional<SourcePlace>> places;  // by cell, where known

  // The first cell that source line `line` made, or the first cell of the
  // definition `word`, looked up as the compile looks words up.
  std::optional<uint16_t> firstCellOfLine(uint32_t line) const;
  std::optional<uint16_t> firstCellOfDefinition(std::string_view word) const;
  const SourcePlace* placeOf(uint32_t cell) const {
    return cell < places.size() && places[cell] ? &*places[cell] : nullptr;
  }
};

// Compiles name.zsf as zarn-check does (rom empty), or reads the ROM file
// rom and the listing beside it. False when it does not run, with what goes
// to standard error in *errors.
bool loadProgram(const std::string& name, const std::string& rom, FileSystem& files,
                 SimProgram* program, std::string* errors);

}  // namespace zarn
