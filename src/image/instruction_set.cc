#include "image/instruction_set.h"

#include <array>

#include "common/letter_case.h"

namespace zarn {

namespace {

using enum Operand;

// The order of the compiled entries is that of CodeImage's Instruction.
constexpr std::array<InstructionInfo, 33> kInstructions = {{
    {"HALT", 0x0000, 1, None, "", false,
     Flow::Stay, Result::None, "", ""},
    {"JMP", 0x0001, 2, Target, "", true,
     Flow::Jump, Result::None, "", ""},
    {"CALL", 0x0002, 2, Target, "( R: -- ret )", true,
     Flow::Jump, Result::ReturnAddress, "", "/*"},
    {"RET", 0x0003, 1, None, "( R: ret -- )", true,
     Flow::Return, Result::None, "", "a/"},
    {"JZ", 0x0004, 2, Target, "( T -- )", true,
     Flow::IfZero, Result::None, "a/", ""},
    {"drjne", 0x0005, 2, Target, "( R: n -- n-1 ) or ( R: n -- )", true,
     Flow::Loop, Result::Decrement, "", "a/*"},
    {"LIT", 0x0006, 2, Value, "( -- value )", false,
     Flow::Next, Result::Operand, "/*", ""},
    {"JB0HI", 0x0010, 2, Target, "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB0LO", 0x0011, 2, Target, "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB1HI", 0x0012, 2, Target, "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB1LO", 0x0013, 2, Target, "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB2HI", 0x0014, 2, Target, "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB2LO", 0x0015, 2, Target, "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB3HI", 0x0016, 2, Target, "", true,
     Flow::Wait, Result::None, "", ""},
    {"JB3LO", 0x0017, 2, Target, "", true,
     Flow::Wait, Result::None, "", ""},
    {"DUP", 0x0020, 1, None, "( a -- a a )", false,
     Flow::Next, Result::None, "a/aa", ""},
    {"DROP", 0x0021, 1, None, "( a -- )", false,
     Flow::Next, Result::None, "a/", ""},
    {"SWAP", 0x0022, 1, None, "( a b -- b a )", false,
     Flow::Next, Result::None, "ab/ba", ""},
    {"OVER", 0x0023, 1, None, "( a b -- a b a )", false,
     Flow::Next, Result::None, "ab/aba", ""},
    {"PLUS", 0x0030, 1, None, "( a b -- a+b )", false,
     Flow::Next, Result::Sum, "ab/*", ""},
    {"MINUS", 0x0031, 1, None, "( a b -- a-b )", false,
     Flow::Next, Result::Difference, "ab/*", ""},
    {"ANDD", 0x0032, 1, None, "( a b -- a and b )", false,
     Flow::Next, Result::And, "ab/*", ""},
    {"ORR", 0x0033, 1, None, "( a b -- a or b )", false,
     Flow::Next, Result::Or, "ab/*", ""},
    {"XORR", 0x0034, 1, None, "( a b -- a xor b )", false,
     Flow::Next, Result::Xor, "ab/*", ""},
    {"INV", 0x0035, 1, None, "( a -- not a )", false,
     Flow::Next, Result::Invert, "a/*", ""},
    {"SHL", 0x0036, 1, None, "( a -- a*2 )", false,
     Flow::Next, Result::ShiftLeft, "a/*", ""},
    {"SHR", 0x0037, 1, None, "( a -- a/2 )", false,
     Flow::Next, Result::ShiftRight, "a/*", ""},
    {"ZEQ", 0x0038, 1, None, "( a -- f )", false,
     Flow::Next, Result::ZeroEquals, "a/*", ""},
    {"TOR", 0x0040, 1, None, "( a -- ) ( R: -- a )", false,
     Flow::Next, Result::None, "a/", "/a"},
    {"FROMR", 0x0041, 1, None, "( -- a ) ( R: a -- )", false,
     Flow::Next, Result::None, "/a", "a/"},
    {"RFETCH", 0x0042, 1, None, "( -- a ) ( R: a -- a )", false,
     Flow::Next, Result::None, "/a", "a/a"},
    {"OUTP", 0x0050, 1, None, "( a -- )", false,
     Flow::Next, Result::ToPort, "a/", ""},
    {"INP", 0x0051, 1, None, "( -- bits )", false,
     Flow::Next, Result::Inputs, "/*", ""},
}};

// The entry of each code below 0x80 (all of them), 0 for a word that is no
// instruction; entries are numbered from 1.
constexpr std::array<uint8_t, 0x80> kByCode = [] {
  std::array<uint8_t, 0x80> by{};
  for (size_t i = 0; i < kInstructions.size(); ++i) {
    by[kInstructions[i].code] = static_cast<uint8_t>(i + 1);
  }
  return by;
}();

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

}  // namespace zarn
