#include "image/isa_vhdl.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "common/hex.h"
#include "image/instruction_set.h"

namespace zarn {

namespace {

// The groups of codes (code >> 4): what the file's head says of each, and
// the comment above its constants.
struct Group {
  uint16_t number;
  std::string_view summary;
  std::string_view heading;
};

constexpr std::array<Group, 7> kGroups = {{
    {0, "control",
     "Control; HALT stops at its own cell, and the cell after each of these\n"
     "  -- but HALT and RET is its operand."},
    {1,
     "wait branches: bits 2..1 give the input bit, bit 0 the level\n"
     "--           at which the branch is taken (0 = while high, 1 = while low)",
     "Wait branches; each jumps to its operand while input bit n is at the\n"
     "  -- named level, and zarn makes that operand the branch's own cell."},
    {2, "data stack shuffles", "Data stack (T is the top, N the one below it)."},
    {3, "arithmetic and logic on the data stack", "Arithmetic and logic, modulo 2**16."},
    {4, "transfers between the data stack and the return stack", "Return stack."},
    {5, "the output and input ports, the serial port", "Ports."},
    {6, "the data memory", "Data memory; an address outside it is a fault."},
}};

constexpr std::string_view kHead = R"(-- Instruction set of the zarn reference processor: written by
-- zarn-isa-vhdl from the instruction table of the zarn library
-- (src/image/instruction_set.h). Do not edit: change the table and write
-- this file again with zarn-isa-vhdl.
--
-- Every name that a zarn ROM uses is one of these 16-bit constants: the
-- instructions that zarn compiles on its own (the branches, CALL and RET)
-- and the texts of the primitives in examples/ZARN.HED. The word 0x0000 is
-- HALT: zarn always writes X"0000" into the last cell of the ROM, over the
-- RET of the last definition, so a program that ends in main stops there.
-- Every other instruction has a nonzero code.
--
-- Codes are grouped by the upper nibble of the low byte:
)";

constexpr std::string_view kPackage = R"(-- A word that is none of these stops the processor with a fault.
library ieee;
use ieee.std_logic_1164.all;

package zarn_isa is
  subtype word is std_logic_vector(15 downto 0);
)";

constexpr std::string_view kTail = R"(
  function is_instruction(w : word) return boolean;
  -- The name of instruction word w, without the padding; "" for a word
  -- that is no instruction.
  function instruction_name(w : word) return string;

  -- Bits of an address for n words: at least 1.
  function address_bits(n : positive) return positive;
end package zarn_isa;

package body zarn_isa is
  function is_instruction(w : word) return boolean is
    variable found : boolean := false;
  begin
    for i in INSTRUCTIONS'range loop
      found := found or w = INSTRUCTIONS(i).code;
    end loop;
    return found;
  end function;

  function instruction_name(w : word) return string is
  begin
    for i in INSTRUCTIONS'range loop
      if w = INSTRUCTIONS(i).code then
        for last in INSTRUCTIONS(i).name'range loop
          if INSTRUCTIONS(i).name(last) = ' ' then
            return INSTRUCTIONS(i).name(1 to last - 1);
          end if;
        end loop;
        return INSTRUCTIONS(i).name;
      end if;
    end loop;
    return "";
  end function;

  function address_bits(n : positive) return positive is
    variable bits : positive := 1;
  begin
    while 2**bits < n loop
      bits := bits + 1;
    end loop;
    return bits;
  end function;
end package body zarn_isa;
)";

std::string padded(std::string_view text, size_t width) {
  std::string s(text);
  s.resize(std::max(width, s.size()), ' ');
  return s;
}

// X"hhhh", in upper case as the processor's own VHDL writes words.
std::string wordLiteral(uint16_t value) {
  char digits[4];
  putHex4(digits, value);
  std::string s = "X\"";
  for (char c : digits) s += c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
  return s + "\"";
}

std::string groupDigit(uint16_t group) { return hex(group); }

// The summary of a group in the file's head; control's names the
// instructions of the group that have an operand.
std::string summaryOf(const Group& g) {
  std::string summary(g.summary);
  if (g.number != 0) return summary;
  std::vector<std::string_view> names;
  for (const InstructionInfo& i : instructionSet()) {
    if (i.word() >> 4 == 0 && i.operand != Operand::None) names.push_back(i.name);
  }
  for (size_t k = 0; k < names.size(); ++k) {
    summary += k == 0 ? ", with a number cell after " : k + 1 == names.size() ? " and " : ", ";
    summary += names[k];
  }
  return summary;
}

// The comment of a constant: its effect and its note, or "".
std::string commentOf(const InstructionInfo& i) {
  std::string comment(i.effect);
  if (!i.effect.empty() && !i.note.empty()) comment += ", ";
  comment += i.note;
  return comment;
}

std::string constants(size_t width) {
  std::string text;
  uint32_t shown = 0x10000;  // the group of the constants above
  for (const InstructionInfo& i : instructionSet()) {
    auto group = static_cast<uint16_t>(i.word() >> 4);
    if (group != shown) {
      const Group* g = nullptr;
      for (const Group& each : kGroups) {
        if (each.number == group) g = &each;
      }
      text += "\n  -- " +
              (g ? std::string(g->heading) : "Codes 0x" + groupDigit(group) + "0 to 0x" +
                                                 groupDigit(group) + "F.") +
              "\n";
      shown = group;
    }
    std::string comment = commentOf(i);
    text += "  constant " + padded(i.name, width) + " : word := " + wordLiteral(i.word()) + ";" +
            (comment.empty() ? "" : "  -- " + comment) + "\n";
  }
  return text;
}

std::string table(size_t width) {
  std::string text = R"(
  -- Every instruction, in the order above, with the name that the ROM gives
  -- it; a word that is none of these is not an instruction.
  type instruction_entry is record
    code : word;
    name : string(1 to )" + std::to_string(width) + R"();              -- padded with blanks
  end record;
  type instruction_list is array (natural range <>) of instruction_entry;
  constant INSTRUCTIONS : instruction_list := ()";
  std::span<const InstructionInfo> set = instructionSet();
  for (size_t k = 0; k < set.size(); ++k) {
    text += "\n    (" + padded(std::string(set[k].name) + ",", width + 1) + " \"" +
            padded(set[k].name, width) + "\")" + (k + 1 < set.size() ? "," : ");");
  }
  return text + "\n";
}

}  // namespace

std::string isaVhdl() {
  size_t width = 0;
  for (const InstructionInfo& i : instructionSet()) width = std::max(width, i.name.size());
  std::string text(kHead);
  for (const Group& g : kGroups) {
    text += "--   0x00" + groupDigit(g.number) + "_  " + summaryOf(g) + "\n";
  }
  text += kPackage;
  text += constants(width);
  text += table(width);
  text += kTail;
  return text;
}

}  // namespace zarn
