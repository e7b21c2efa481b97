#include "image/instruction_set.h"

#include <array>

#include "common/letter_case.h"

namespace zarn {

namespace {

using enum Operand;

// The order of the compiled entries is that of CodeImage's Instruction.
constexpr std::array<InstructionInfo, 41> kInstructions = {{
    {"HALT", 0x0000, 1, None, "", false},
    {"JMP", 0x0001, 2, Target, "", true},
    {"CALL", 0x0002, 2, Target, "( R: -- ret )", true},
    {"RET", 0x0003, 1, None, "( R: ret -- )", true},
    {"JZ", 0x0004, 2, Target, "( T -- )", true},
    {"drjne", 0x0005, 2, Target, "( R: n -- n-1 ) or ( R: n -- )", true},
    {"LIT", 0x0006, 2, Value, "( -- value )", false},
    {"JB0HI", 0x0010, 2, Target, "", true},
    {"JB0LO", 0x0011, 2, Target, "", true},
    {"JB1HI", 0x0012, 2, Target, "", true},
    {"JB1LO", 0x0013, 2, Target, "", true},
    {"JB2HI", 0x0014, 2, Target, "", true},
    {"JB2LO", 0x0015, 2, Target, "", true},
    {"JB3HI", 0x0016, 2, Target, "", true},
    {"JB3LO", 0x0017, 2, Target, "", true},
    {"DUP", 0x0020, 1, None, "( a -- a a )", false},
    {"DROP", 0x0021, 1, None, "( a -- )", false},
    {"SWAP", 0x0022, 1, None, "( a b -- b a )", false},
    {"OVER", 0x0023, 1, None, "( a b -- a b a )", false},
    {"PLUS", 0x0030, 1, None, "( a b -- a+b )", false},
    {"MINUS", 0x0031, 1, None, "( a b -- a-b )", false},
    {"ANDD", 0x0032, 1, None, "( a b -- a and b )", false},
    {"ORR", 0x0033, 1, None, "( a b -- a or b )", false},
    {"XORR", 0x0034, 1, None, "( a b -- a xor b )", false},
    {"INV", 0x0035, 1, None, "( a -- not a )", false},
    {"SHL", 0x0036, 1, None, "( a -- a*2 )", false},
    {"SHR", 0x0037, 1, None, "( a -- a/2 )", false},
    {"ZEQ", 0x0038, 1, None, "( a -- f )", false},
    {"EQ", 0x0039, 1, None, "( a b -- f )", false},
    {"LT", 0x003A, 1, None, "( a b -- f )", false},
    {"ULT", 0x003B, 1, None, "( a b -- f )", false},
    {"TOR", 0x0040, 1, None, "( a -- ) ( R: -- a )", false},
    {"FROMR", 0x0041, 1, None, "( -- a ) ( R: a -- )", false},
    {"RFETCH", 0x0042, 1, None, "( -- a ) ( R: a -- a )", false},
    {"OUTP", 0x0050, 1, None, "( a -- )", false},
    {"INP", 0x0051, 1, None, "( -- bits )", false},
    {"EMIT", 0x0052, 1, None, "( c -- )", false},
    {"KEY", 0x0053, 1, None, "( -- c )", false},
    {"KEYQ", 0x0054, 1, None, "( -- f )", false},
    {"FETCH", 0x0060, 2, None, "( addr -- x )", false},
    {"STORE", 0x0061, 2, None, "( x addr -- )", false},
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
