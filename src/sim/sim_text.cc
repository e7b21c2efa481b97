#include "sim/sim_text.h"

#include <charconv>

#include "common/command_line.h"
#include "common/hex.h"
#include "common/padding.h"
#include "image/instruction_set.h"

namespace zarn {

namespace {

std::string word4(uint16_t w) {
  char digits[4];
  return std::string(digits, putHex4(digits, w));
}

std::string entry(uint16_t w, bool present) { return present ? word4(w) : "-"; }

// The instruction as it shows in a report: with its operand once read.
std::string instructionText(uint16_t word, bool operandRead, uint16_t operand) {
  std::string text = wordName(word);
  if (operandRead) text += " " + numberCell(operand);
  return text;
}

// A cell's address or a line's number in a listing: all of text, in base;
// none where it is no such number.
std::optional<uint32_t> listingNumber(std::string_view text, int base) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

std::string numberCell(uint16_t w) { return "X\"" + word4(w) + "\""; }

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

// The listing's cells run from its column heading to the next empty line:
// a line that begins with a digit is a source line, one that begins with a
// blank and has a character in its first 11 columns a cell, its address
// and its text the first two words.
CellLines CellLines::fromListing(std::string_view listing, const std::string& listingName,
                                 const std::vector<std::string>& texts) {
  CellLines lines;
  std::string name = listingName.substr(listingName.find_last_of("/\\") + 1);
  lines.source_ = name.substr(0, name.size() - 4) + ".zsf";
  bool inCells = false;
  std::string line;  // the source line of the cells that follow
  size_t cells = 0;
  for (size_t at = 0; at < listing.size();) {
    size_t end = listing.find('\n', at);
    if (end == std::string_view::npos) end = listing.size();
    std::string_view text = listing.substr(at, end - at);
    at = end + 1;
    if (!inCells) {
      inCells = text == "line       cell  text";
      continue;
    }
    if (text.empty()) break;
    if (text[0] >= '0' && text[0] <= '9') {
      line = std::string(text.substr(0, text.find_first_of(": ")));
    } else if (text[0] == ' ' &&
               text.substr(0, 11).find_first_not_of(' ') != std::string_view::npos) {
      size_t a = text.find_first_not_of(' ');
      size_t aEnd = text.find(' ', a);
      size_t t = text.find_first_not_of(' ', aEnd);
      size_t tEnd = text.find(' ', t);
      if (t == std::string_view::npos) return {};
      std::string_view cellText = text.substr(t, tEnd == std::string_view::npos ? tEnd : tEnd - t);
      if (cells >= texts.size() || texts[cells] != cellText) return {};
      ++cells;
      if (!line.empty()) {
        std::optional<uint32_t> cell = listingNumber(text.substr(a, aEnd - a), 16);
        std::optional<uint32_t> number = listingNumber(line, 10);
        if (!cell || !number) return {};
        lines.lines_[*cell] = *number;
      }
    }
  }
  if (cells != texts.size() || cells == 0) return {};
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
