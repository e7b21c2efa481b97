#include "sim/sim_text.h"

#include <cstring>

#include "check/listing.h"
#include "common/command_line.h"
#include "common/file_names.h"
#include "common/hex.h"
#include "common/padding.h"
#include "image/instruction_set.h"
#include "image/rom_text.h"

namespace zarn {

namespace {

std::string entry(uint16_t w, bool present) { return present ? hex4(w) : "-"; }

// The instruction as it shows in a report: with its operand once read.
std::string instructionText(uint16_t word, bool operandRead, uint16_t operand) {
  std::string text = wordName(word);
  if (operandRead) text += " " + numberCell(operand);
  return text;
}

}  // namespace

std::string numberCell(uint16_t w) { return std::string(formatNumberCell(w).view()); }

std::string wordName(uint16_t word) {
  const InstructionInfo* i = instructionOf(word);
  return i ? std::string(i->name) : numberCell(word);
}

CellLines::CellLines(const ListingRecord& record, const std::string& sourceName)
    : source_(sourceName) {
  for (const CellRun& run : record.cells) {
    for (int32_t i = run.first; i < run.end; ++i) lines_[static_cast<uint32_t>(i)] = run.line;
  }
}

// A listing fits the ROM when it lists the ROM's cells, texts, in order.
CellLines CellLines::fromListing(std::string_view listing, const std::string& listingName,
                                 const std::vector<std::string>& texts) {
  std::optional<std::vector<ListedCell>> cells = readListingCells(listing);
  if (!cells || cells->size() != texts.size()) return {};
  CellLines lines;
  for (size_t i = 0; i < texts.size(); ++i) {
    const ListedCell& c = (*cells)[i];
    if (c.text != texts[i]) return {};
    if (c.line) lines.lines_[c.address] = *c.line;
  }
  // The listing's name is NAME.lst.
  std::string name = listingName.substr(listingName.find_last_of("/\\") + 1);
  lines.source_ = withSuffix(
      std::string_view(name).substr(0, name.size() - std::strlen(kListingSuffix)), kSourceSuffix);
  return lines;
}

std::string CellLines::cell(uint32_t cell) const {
  auto found = lines_.find(cell);
  if (found == lines_.end()) return hex(cell);
  return hex(cell) + " (" + source_ + ":" + std::to_string(found->second) + ")";
}

std::string stacksText(const Stacks& s) {
  return "depths " + std::to_string(s.dataDepth) + " " + std::to_string(s.returnDepth) +
         ", T " + entry(s.t, s.dataDepth >= 1) + ", N " + entry(s.n, s.dataDepth >= 2) +
         ", R " + entry(s.r, s.returnDepth >= 1);
}

std::string haltedText(const Processor& p, bool clocks) {
  std::string text = "halted after " + std::to_string(p.cycle()) + " cycles";
  if (clocks) text += ", " + std::to_string(p.clock()) + " clocks";
  return text;
}

std::string faultText(const Fault& f, const CellLines& lines) {
  std::string at = lines.cell(f.cell);
  std::string instruction = " (" + instructionText(f.word, f.operandRead, f.operand) + ")";
  std::string text;
  switch (f.kind) {
    case FaultKind::Unknown:
      text = "unknown instruction " + numberCell(f.word) + " at cell " + at;
      break;
    case FaultKind::DataUnderflow:
      text = "data stack underflow at cell " + at + instruction;
      break;
    case FaultKind::ReturnUnderflow:
      text = "return stack underflow at cell " + at + instruction;
      break;
    case FaultKind::DataOverflow:
      text = "data stack overflow at cell " + at + instruction;
      break;
    case FaultKind::ReturnOverflow:
      text = "return stack overflow at cell " + at + instruction;
      break;
    case FaultKind::Memory:
      text = "address " + numberCell(f.found.t) + " is outside the data memory, at cell " + at +
             instruction;
      break;
    case FaultKind::Outside:
      text = "cell " + lines.cell(f.nextCell) + " is outside the ROM, after cell " + at +
             instruction;
      break;
  }
  return text + "; " + stacksText(f.found);
}

std::string moreCyclesText(uint64_t maxCycles) {
  if (maxCycles >= kMaxCyclesMost) return "";
  return "to allow more, raise --max-cycles (now " + std::to_string(maxCycles) + ", at most " +
         std::to_string(kMaxCyclesMost) + ")";
}

std::string timeoutText(const Processor& p, uint64_t maxCycles, const CellLines& lines) {
  return "no halt within " + std::to_string(maxCycles) + " cycles; next cell " +
         lines.cell(p.pc()) + " (" + wordName(p.rom()[p.pc()]) + "); " + stacksText(p.stacks());
}

std::string traceHeading() {
  return "   cycle    clock  cell  instruction      depths  T     N     R";
}

std::string traceLine(const Processor& p) {
  uint16_t pc = p.pc();
  bool operand = p.readsOperand();
  Stacks s = p.stacks();
  return padLeft(std::to_string(p.cycle()), 8) + padLeft(std::to_string(p.clock()), 9) +
         padLeft(hex(pc), 6) + "  " +
         padRight(instructionText(p.rom()[pc], operand, operand ? p.rom()[pc + 1u] : 0), 15) +
         padLeft(std::to_string(s.dataDepth), 3) + padLeft(std::to_string(s.returnDepth), 3) +
         "  " + padRight(entry(s.t, s.dataDepth >= 1), 6) +
         padRight(entry(s.n, s.dataDepth >= 2), 6) + entry(s.r, s.returnDepth >= 1);
}

}  // namespace zarn
