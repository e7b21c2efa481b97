#include "sim/sim_text.h"

#include "image/instruction_set.h"

namespace zarn {

namespace {

std::string word4(uint16_t w) {
  constexpr char kHex[] = "0123456789abcdef";
  return {kHex[w >> 12], kHex[(w >> 8) & 0xf], kHex[(w >> 4) & 0xf], kHex[w & 0xf]};
}

std::string numberCell(uint16_t w) { return "X\"" + word4(w) + "\""; }

std::string entry(uint16_t w, bool present) { return present ? word4(w) : "-"; }

std::string padLeft(std::string s, size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

std::string padRight(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// The instruction as it shows in a report: with its operand once read.
std::string instructionText(uint16_t word, bool operandRead, uint16_t operand) {
  std::string text = wordName(word);
  if (operandRead) text += " " + numberCell(operand);
  return text;
}

}  // namespace

std::string hexText(uint32_t value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789abcdef"[value & 0xf]);
    value >>= 4;
  } while (value != 0);
  return digits;
}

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

std::string CellLines::cell(uint32_t cell) const {
  auto found = lines_.find(cell);
  if (found == lines_.end()) return hexText(cell);
  return hexText(cell) + " (" + source_ + ":" + std::to_string(found->second) + ")";
}

std::string stacksText(const Stacks& s) {
  return "depths " + std::to_string(s.dataDepth) + " " + std::to_string(s.returnDepth) +
         ", T " + entry(s.t, s.dataDepth >= 1) + ", N " + entry(s.n, s.dataDepth >= 2) +
         ", R " + entry(s.r, s.returnDepth >= 1);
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
    case FaultKind::Outside:
      text = "cell " + lines.cell(f.nextCell) + " is outside the ROM, after cell " + at +
             instruction;
      break;
  }
  return text + "; " + stacksText(f.found);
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
         padLeft(hexText(pc), 6) + "  " +
         padRight(instructionText(p.rom()[pc], operand, operand ? p.rom()[pc + 1u] : 0), 15) +
         padLeft(std::to_string(s.dataDepth), 3) + padLeft(std::to_string(s.returnDepth), 3) +
         "  " + padRight(entry(s.t, s.dataDepth >= 1), 6) +
         padRight(entry(s.n, s.dataDepth >= 2), 6) + entry(s.r, s.returnDepth >= 1);
}

}  // namespace zarn
