// The instruction set of the reference processor (examples/hw/zarn_isa.vhd),
// once for every tool: the names that the code image appends on its own,
// the branches that the listing follows, and what the simulator runs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zarn {

// What the cell after an instruction holds.
enum class Operand : uint8_t {
  None,    // nothing: the next cell is the next instruction
  Target,  // the cell it branches to or calls
  Value,   // the number that it pushes (LIT)
};

struct InstructionInfo {
  std::string_view name;    // as the ROM names it
  uint16_t code;            // the 16-bit word
  uint8_t clocks;           // 1, or 2 with an operand (a wait branch: each round)
  Operand operand;
  std::string_view effect;  // on the stacks, as zarn_isa.vhd writes it
  bool compiled;            // zarn appends it on its own, not from the header
};

// Every instruction, in the order of their codes; HALT is the first.
std::span<const InstructionInfo> instructionSet();

// The instruction named name in any letter case, as VHDL reads names; none
// for a name that the processor does not define.
const InstructionInfo* findInstruction(std::string_view name);

// The instruction of a word; none for a word that is no instruction.
const InstructionInfo* instructionOf(uint16_t code);

}  // namespace zarn
