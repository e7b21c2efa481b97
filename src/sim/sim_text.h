// The texts of a simulation, as the reference processor writes them in
// simulation: cells in lowercase hexadecimal without leading zeros, as zarn
// numbers them in the ROM; words as four hexadecimal digits; a stack entry
// that is not there as "-".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "image/listing_record.h"
#include "sim/processor.h"

namespace zarn {

// The name of an instruction word in the ROM, or its number cell X"hhhh".
std::string wordName(uint16_t word);
// A cell as a number: X"hhhh".
std::string numberCell(uint16_t word);

// The source line of each cell, to name it in the reports as
// "cell 1b (demo.zsf:4)".
class CellLines {
 public:
  CellLines() = default;
  CellLines(const ListingRecord& record, const std::string& sourceName);
  // From a listing that zarn-check wrote (its name NAME.lst gives the
  // source NAME.zsf), when its cells are those of the ROM, texts.
  static CellLines fromListing(std::string_view listing, const std::string& listingName,
                               const std::vector<std::string>& texts);
  // "1b", or "1b (demo.zsf:4)" for a cell that a source line made.
  std::string cell(uint32_t cell) const;
  std::optional<uint32_t> line(uint32_t cell) const {
    auto found = lines_.find(cell);
    return found == lines_.end() ? std::nullopt : std::optional<uint32_t>(found->second);
  }
  bool empty() const { return lines_.empty(); }
  const std::string& source() const { return source_; }

 private:
  std::unordered_map<uint32_t, uint32_t> lines_;
  std::string source_;
};

// "depths 1 0, T 0003, N -, R -".
std::string stacksText(const Stacks& s);
// "halted after 35 cycles", with ", 60 clocks" when clocks.
std::string haltedText(const Processor& p, bool clocks);
// What went wrong, and where, then the stacks.
std::string faultText(const Fault& f, const CellLines& lines);
// The run that has not halted within maxCycles: the next cell and the stacks.
std::string timeoutText(const Processor& p, uint64_t maxCycles, const CellLines& lines);
// After a time-out, how to allow more: "to allow more, raise --max-cycles
// (now 1000000, at most 999999999)"; empty at the most already.
std::string moreCyclesText(uint64_t maxCycles);

std::string traceHeading();
// The line of the instruction at p's pc, before it runs: its cycle, the
// clock in which it begins, its cell, the instruction with its operand, and
// the stacks as it finds them.
std::string traceLine(const Processor& p);

}  // namespace zarn
