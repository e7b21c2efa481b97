#include "image/instruction_set.h"

#include <array>

#include "common/letter_case.h"

namespace zarn {

namespace {

using enum Operand;
using enum Instruction;

// Each row: name, code, clocks, operand; the comment of its constant in
// zarn_isa.vhd (effect, note); compiled; flow, result, the stack shapes.
// A new instruction is a code in Instruction and a row here; zarn_isa.vhd
// and the proof's reference model are then written again from the table.
constexpr std::array<InstructionInfo, 33> kInstructions = {{
    {"HALT", Halt, 1, None, "",
     "", false,
     Flow::Stay, Result::None, "", ""},
    {"JMP", Jmp, 2, Target, "",
     "pc := operand", true,
     Flow::Jump, Result::None, "", ""},
    {"CALL", Call, 2, Target, "( R: -- ret )",
     "ret = pc + 2, pc := operand", true,
     Flow::Jump, Result::ReturnAddress, "", "/*"},
    {"RET", Ret, 1, None, "( R: ret -- )",
     "pc := ret", true,
     Flow::Return, Result::None, "", "a/"},
    {"JZ", Jz, 2, Target, "( T -- )",
     "pc := operand if T = 0", true,
     Flow::IfZero, Result::None, "a/", ""},
    {"drjne", Drjne, 2, Target, "( R: n -- n-1 ) or ( R: n -- )",
     "pc := operand unless n = 1", true,
     Flow::Loop, Result::Decrement, "", "a/*"},
    {"LIT", Lit, 2, Value, "( -- value )",
     "value = operand", false,
     Flow::Next, Result::Operand, "/*", ""},
    {"JB0HI", Jb0Hi, 2, Target, "",
     "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB0LO", Jb0Lo, 2, Target, "",
     "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB1HI", Jb1Hi, 2, Target, "",
     "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB1LO", Jb1Lo, 2, Target, "",
     "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB2HI", Jb2Hi, 2, Target, "",
     "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB2LO", Jb2Lo, 2, Target, "",
     "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB3HI", Jb3Hi, 2, Target, "",
     "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB3LO", Jb3Lo, 2, Target, "",
     "", true,
     Flow::Wait, Result::None, "", ""},
    {"DUP", Dup, 1, None, "( a -- a a )",
     "", false,
     Flow::Next, Result::None, "a/aa", ""},
    {"DROP", Drop, 1, None, "( a -- )",
     "", false,
     Flow::Next, Result::None, "a/", ""},
    {"SWAP", Swap, 1, None, "( a b -- b a )",
     "", false,
     Flow::Next, Result::None, "ab/ba", ""},
    {"OVER", Over, 1, None, "( a b -- a b a )",
     "", false,
     Flow::Next, Result::None, "ab/aba", ""},
    {"PLUS", Plus, 1, None, "( a b -- a+b )",
     "", false,
     Flow::Next, Result::Sum, "ab/*", ""},
    {"MINUS", Minus, 1, None, "( a b -- a-b )",
     "", false,
     Flow::Next, Result::Difference, "ab/*", ""},
    {"ANDD", Andd, 1, None, "( a b -- a and b )",
     "", false,
     Flow::Next, Result::And, "ab/*", ""},
    {"ORR", Orr, 1, None, "( a b -- a or b )",
     "", false,
     Flow::Next, Result::Or, "ab/*", ""},
    {"XORR", Xorr, 1, None, "( a b -- a xor b )",
     "", false,
     Flow::Next, Result::Xor, "ab/*", ""},
    {"INV", Inv, 1, None, "( a -- not a )",
     "", false,
     Flow::Next, Result::Invert, "a/*", ""},
    {"SHL", Shl, 1, None, "( a -- a*2 )",
     "a zero shifted in", false,
     Flow::Next, Result::ShiftLeft, "a/*", ""},
    {"SHR", Shr, 1, None, "( a -- a/2 )",
     "the sign bit kept", false,
     Flow::Next, Result::ShiftRight, "a/*", ""},
    {"ZEQ", Zeq, 1, None, "( a -- f )",
     "f = 0xFFFF when a = 0", false,
     Flow::Next, Result::ZeroEquals, "a/*", ""},
    {"TOR", ToR, 1, None, "( a -- ) ( R: -- a )",
     "", false,
     Flow::Next, Result::None, "a/", "/a"},
    {"FROMR", FromR, 1, None, "( -- a ) ( R: a -- )",
     "", false,
     Flow::Next, Result::None, "/a", "a/"},
    {"RFETCH", RFetch, 1, None, "( -- a ) ( R: a -- a )",
     "", false,
     Flow::Next, Result::None, "/a", "a/a"},
    {"OUTP", Outp, 1, None, "( a -- )",
     "a goes to the output port", false,
     Flow::Next, Result::ToPort, "a/", ""},
    {"INP", Inp, 1, None, "( -- bits )",
     "the four input bits", false,
     Flow::Next, Result::Inputs, "/*", ""},
}};

// The entry of each code, 0 for a word that is no instruction; entries are
// numbered from 1.
constexpr std::array<uint8_t, kInstructionCodes> kByCode = [] {
  std::array<uint8_t, kInstructionCodes> by{};
  for (size_t i = 0; i < kInstructions.size(); ++i) {
    by[wordOf(kInstructions[i].code)] = static_cast<uint8_t>(i + 1);
  }
  return by;
}();

// The codes ascend, as zarn_isa.vhd lists them and findInstruction finds
// them.
static_assert([] {
  for (size_t i = 1; i < kInstructions.size(); ++i) {
    if (wordOf(kInstructions[i - 1].code) >= wordOf(kInstructions[i].code)) return false;
  }
  return true;
}());

}  // namespace

std::span<const InstructionInfo> instructionSet() { return kInstructions; }

const InstructionInfo* findInstruction(std::string_view name) {
  for (const InstructionInfo& i : kInstructions) {
    if (sameName(i.name, name)) return &i;
  }
  return nullptr;
}

const InstructionInfo* instructionOf(uint16_t code) {
  if (code >= kByCode.size() || kByCode[code] == 0) return nullptr;
  return &kInstructions[kByCode[code] - 1];
}

const InstructionInfo& infoOf(Instruction code) { return *instructionOf(wordOf(code)); }

}  // namespace zarn
