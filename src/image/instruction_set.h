// The instruction set of the reference processor, once for every tool: one
// table of the instructions, with their named codes, that the code image,
// the listing, zarn-sim's processor, clock model and debugger read, and
// from which the build tools write the processor's VHDL package
// (hw/zarn_isa.vhd, by zarn-isa-vhdl) and the proof's reference
// model (hw/proof/zarn_reference.v, by zarn-reference-model).
#pragma once

#include <array>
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
  Send,    // its own cell while the serial transmitter is busy, the stacks
           // left alone; else Next
  Receive, // its own cell while no received byte is there, the stacks left
           // alone; else Next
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
  Equals,         // 0xFFFF when x = y, else 0
  Less,           // 0xFFFF when x < y as signed numbers, else 0
  LessUnsigned,   // 0xFFFF when x < y as unsigned numbers, else 0
  Operand,        // the cell after the instruction
  Inputs,         // the four input bits
  ReturnAddress,  // the cell after the operand
  Decrement,      // the return entry that it takes, minus 1
  ToPort,         // none on a stack: y goes to the output port
  ToSerial,       // none on a stack: the low byte of y is sent
  Received,       // the received byte, which is then taken
  ByteThere,      // 0xFFFF when a received byte is there, else 0
  Fetch,          // the data memory's word at address y
  ToMemory,       // none on a stack: x goes to the data memory at address y
};

// The code of each instruction, its 16-bit word; its row in the table
// below gives its name and what it does. Codes are grouped by bits 6..4
// (code >> 4): control, wait branches, data stack, arithmetic and logic,
// return stack, ports and the serial port, data memory.
enum class Instruction : uint16_t {
  Halt = 0x0000, Jmp = 0x0001, Call = 0x0002, Ret = 0x0003, Jz = 0x0004, Drjne = 0x0005,
  Lit = 0x0006,
  Jb0Hi = 0x0010, Jb0Lo = 0x0011, Jb1Hi = 0x0012, Jb1Lo = 0x0013,
  Jb2Hi = 0x0014, Jb2Lo = 0x0015, Jb3Hi = 0x0016, Jb3Lo = 0x0017,
  Dup = 0x0020, Drop = 0x0021, Swap = 0x0022, Over = 0x0023,
  Plus = 0x0030, Minus = 0x0031, Andd = 0x0032, Orr = 0x0033, Xorr = 0x0034, Inv = 0x0035,
  Shl = 0x0036, Shr = 0x0037, Zeq = 0x0038, Eq = 0x0039, Lt = 0x003A, Ult = 0x003B,
  ToR = 0x0040, FromR = 0x0041, RFetch = 0x0042,
  Outp = 0x0050, Inp = 0x0051, Emit = 0x0052, Key = 0x0053, KeyQ = 0x0054,
  Fetch = 0x0060, Store = 0x0061,
};

constexpr uint16_t wordOf(Instruction i) { return static_cast<uint16_t>(i); }
// Every code lies below this.
constexpr uint16_t kInstructionCodes = 0x80;

// The entries that a stack shape (below) takes, and those that it leaves.
constexpr uint32_t shapeTaken(std::string_view shape) {
  size_t slash = shape.find('/');
  return slash == std::string_view::npos ? 0 : static_cast<uint32_t>(slash);
}
constexpr uint32_t shapeLeft(std::string_view shape) {
  return shape.empty() ? 0 : static_cast<uint32_t>(shape.size()) - shapeTaken(shape) - 1;
}

struct InstructionInfo {
  std::string_view name;    // as the ROM names it
  Instruction code;
  uint8_t clocks;           // 1, or 2 with an operand or at the data memory
                            // (a wait branch, EMIT and KEY: each round)
  Operand operand;
  std::string_view effect;  // on the stacks, as zarn_isa.vhd's comments write it
  std::string_view note;    // the rest of its comment there, or ""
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

  constexpr uint16_t word() const { return wordOf(code); }
  // What the instruction needs: the entries that it takes from each stack,
  // and the room that it needs there (its entries left beyond those taken).
  constexpr uint32_t dataTaken() const { return shapeTaken(data); }
  constexpr uint32_t returnTaken() const { return shapeTaken(ret); }
  constexpr uint32_t dataGrowth() const { return growth(data); }
  constexpr uint32_t returnGrowth() const { return growth(ret); }

 private:
  static constexpr uint32_t growth(std::string_view shape) {
    uint32_t taken = shapeTaken(shape), left = shapeLeft(shape);
    return left > taken ? left - taken : 0;
  }
};

namespace table_rows {

// Each row: name, code, clocks, operand; the comment of its constant in
// zarn_isa.vhd (effect, note); compiled; flow, result, the stack shapes.
// A new instruction is a code in Instruction and a row here; zarn_isa.vhd
// and the proof's reference model are then written again from the table.
consteval auto rows() {
  using enum Operand;
  using enum Instruction;
  return std::to_array<InstructionInfo>({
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
      {"EQ", Eq, 1, None, "( a b -- f )",
       "f = 0xFFFF when a = b", false,
       Flow::Next, Result::Equals, "ab/*", ""},
      {"LT", Lt, 1, None, "( a b -- f )",
       "a < b, signed", false,
       Flow::Next, Result::Less, "ab/*", ""},
      {"ULT", Ult, 1, None, "( a b -- f )",
       "a < b, unsigned", false,
       Flow::Next, Result::LessUnsigned, "ab/*", ""},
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
      {"EMIT", Emit, 1, None, "( c -- )",
       "sends the low byte", false,
       Flow::Send, Result::ToSerial, "a/", ""},
      {"KEY", Key, 1, None, "( -- c )",
       "a received byte", false,
       Flow::Receive, Result::Received, "/*", ""},
      {"KEYQ", KeyQ, 1, None, "( -- f )",
       "f = 0xFFFF when one is there", false,
       Flow::Next, Result::ByteThere, "/*", ""},
      {"FETCH", Fetch, 2, None, "( addr -- x )",
       "", false,
       Flow::Next, Result::Fetch, "a/*", ""},
      {"STORE", Store, 2, None, "( x addr -- )",
       "", false,
       Flow::Next, Result::ToMemory, "ab/", ""},
  });
}

}  // namespace table_rows

// Every instruction, in the order of their codes; HALT is the first.
inline constexpr auto kInstructionTable = table_rows::rows();

// The codes ascend, as zarn_isa.vhd lists them and findInstruction finds
// them.
static_assert([] {
  for (size_t i = 1; i < kInstructionTable.size(); ++i) {
    if (kInstructionTable[i - 1].word() >= kInstructionTable[i].word()) return false;
  }
  return true;
}());

std::span<const InstructionInfo> instructionSet();

// The row of an instruction. A code of Instruction without a row would run
// off the table, which no constant expression does: where the row is a
// constant, as in the simulator's fast path, it does not compile.
constexpr const InstructionInfo& infoOf(Instruction code) {
  const InstructionInfo* i = kInstructionTable.data();
  while (i->code != code) ++i;
  return *i;
}

// The instruction named name in any letter case, as VHDL reads names; none
// for a name that the processor does not define.
const InstructionInfo* findInstruction(std::string_view name);

// The instruction of a word; none for a word that is no instruction.
const InstructionInfo* instructionOf(uint16_t code);

}  // namespace zarn
