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

// Where the next instruction is, when the instruction does not fault.
enum class Flow : uint8_t {
  Next,    // the cell after it, or after its operand
  Stay,    // its own cell: the processor halts there (HALT)
  Jump,    // the operand
  Return,  // the return entry that it takes
  IfZero,  // the operand when the data entry that it takes is 0, else Next
  Loop,    // the operand unless the return entry that it takes is 1; then
           // Next, and the entries it would leave on R are not left
  Wait,    // the operand while input bit (code >> 1) & 3 is high, or low
           // when bit 0 of the code is set; else Next
};

// The word that an instruction computes: "*" in its stack shapes. Of the
// entries that it takes from the data stack, x is the first (the deeper)
// and y the last (T); unary results work on y.
enum class Result : uint8_t {
  None,
  Sum,            // x + y, modulo 2**16
  Difference,     // x - y
  And,
  Or,
  Xor,
  Invert,         // not y
  ShiftLeft,      // y * 2, a zero shifted in
  ShiftRight,     // y / 2, the sign bit kept
  ZeroEquals,     // 0xFFFF when y is 0, else 0
  Operand,        // the cell after the instruction
  Inputs,         // the four input bits
  ReturnAddress,  // the cell after the operand
  Decrement,      // the return entry that it takes, minus 1
  ToPort,         // none on a stack: y goes to the output port
};

struct InstructionInfo {
  std::string_view name;    // as the ROM names it
  uint16_t code;            // the 16-bit word
  uint8_t clocks;           // 1, or 2 with an operand (a wait branch: each round)
  Operand operand;
  std::string_view effect;  // on the stacks, as zarn_isa.vhd writes it
  bool compiled;            // zarn appends it on its own, not from the header
  // What it does, for tools that generate the processor's semantics: where
  // the next instruction is, the word it computes, and the shape of each
  // stack ("" when it leaves that stack alone): the entries that it takes,
  // deepest first, a "/", and those that it leaves in their place, each
  // named by a letter of the entries taken from either stack, or "*" for
  // the result. DUP's data stack is "a/aa", TOR's "a/" with "/a" on R.
  Flow flow;
  Result result;
  std::string_view data;
  std::string_view ret;
};

// Every instruction, in the order of their codes; HALT is the first.
std::span<const InstructionInfo> instructionSet();

// The instruction named name in any letter case, as VHDL reads names; none
// for a name that the processor does not define.
const InstructionInfo* findInstruction(std::string_view name);

// The instruction of a word; none for a word that is no instruction.
const InstructionInfo* instructionOf(uint16_t code);

}  // namespace zarn
