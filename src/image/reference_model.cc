#include "image/reference_model.h"

#include <string_view>

#include "common/hex.h"
#include "image/instruction_set.h"

namespace zarn {

namespace {

// A stack's shape split at its "/": the entries taken, those left.
struct Shape {
  std::string_view taken;
  std::string_view left;
};

Shape shapeOf(std::string_view text) {
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return {};
  return {text.substr(0, slash), text.substr(slash + 1)};
}

// Entry k from the top of stack s ("d" or "r"): d0 is T, d1 N, r0 R. No
// instruction takes more than two entries of a stack.
std::string entry(std::string_view s, size_t k) { return std::string(s) + std::to_string(k); }

// The entry that letter c of a shape names, as it was before the
// instruction: taken from the data stack or from R.
std::string named(char c, const Shape& data, const Shape& ret) {
  size_t i = data.taken.find(c);
  if (i != std::string_view::npos) return entry("d", data.taken.size() - 1 - i);
  i = ret.taken.find(c);
  return entry("r", ret.taken.size() - 1 - i);
}

// The word that the instruction computes, in terms of x and y (the first
// and last data entries taken) and the return entry taken.
std::string resultOf(const InstructionInfo& i, const Shape& data) {
  std::string x = entry("d", data.taken.size() > 1 ? data.taken.size() - 1 : 0);
  std::string y = entry("d", 0);
  switch (i.result) {
    case Result::Sum: return x + " + " + y;
    case Result::Difference: return x + " - " + y;
    case Result::And: return x + " & " + y;
    case Result::Or: return x + " | " + y;
    case Result::Xor: return x + " ^ " + y;
    case Result::Invert: return "~" + y;
    case Result::ShiftLeft: return "{" + y + "[14:0], 1'b0}";
    case Result::ShiftRight: return "{" + y + "[15], " + y + "[15:1]}";
    case Result::ZeroEquals: return "(" + y + " == 16'd0) ? 16'hFFFF : 16'h0000";
    case Result::Equals: return "(" + x + " == " + y + ") ? 16'hFFFF : 16'h0000";
    case Result::Less:
      return "($signed(" + x + ") < $signed(" + y + ")) ? 16'hFFFF : 16'h0000";
    case Result::LessUnsigned: return "(" + x + " < " + y + ") ? 16'hFFFF : 16'h0000";
    case Result::Operand: return "operand";
    case Result::Inputs: return i.clocks == 2 ? "{12'd0, inputs2}" : "{12'd0, inputs1}";
    case Result::ReturnAddress: return "pc + 16'd2";
    case Result::Decrement: return entry("r", 0) + " - 16'd1";
    case Result::ToPort:
    case Result::ToSerial:
    case Result::Received:
    case Result::ByteThere:
    case Result::Fetch:
    case Result::ToMemory:
    case Result::None: break;
  }
  return "16'd0";
}

// The words that a shape leaves, as a concatenation with its top last (in
// the low bits), or "" when it leaves none.
std::string leftWords(const Shape& shape, const Shape& data, const Shape& ret,
                      const std::string& result) {
  std::string words;
  for (char c : shape.left) {
    if (!words.empty()) words += ", ";
    words += c == '*' ? "(" + result + ")" : named(c, data, ret);
  }
  return words.empty() ? "" : "{" + words + "}";
}

// The next stack of s: the entries taken shifted out, those left in; ""
// for a stack that the instruction leaves alone.
std::string nextStack(std::string_view s, const Shape& shape, const std::string& words) {
  if (shape.taken.empty() && shape.left.empty()) return "";
  std::string kept(s);
  if (!shape.taken.empty()) kept += " >> " + std::to_string(16 * shape.taken.size());
  if (!shape.left.empty()) {
    if (!shape.taken.empty()) kept = "(" + kept + ")";
    kept += " << " + std::to_string(16 * shape.left.size());
  }
  return "next_" + std::string(s) + " = " + (words.empty() ? kept : "(" + kept + ") | " + words) +
         ";";
}

// The cell after the instruction when it does not branch.
std::string nextCell(const InstructionInfo& i) {
  return i.clocks == 2 ? "pc + 17'd2" : "pc + 17'd1";
}

// Whether instruction i reads or writes state that this model does not
// hold: the data memory or the serial port.
bool outsideModel(const InstructionInfo& i) {
  switch (i.result) {
    case Result::ToSerial:
    case Result::Received:
    case Result::ByteThere:
    case Result::Fetch:
    case Result::ToMemory: return true;
    case Result::None:
    case Result::Sum:
    case Result::Difference:
    case Result::And:
    case Result::Or:
    case Result::Xor:
    case Result::Invert:
    case Result::ShiftLeft:
    case Result::ShiftRight:
    case Result::ZeroEquals:
    case Result::Equals:
    case Result::Less:
    case Result::LessUnsigned:
    case Result::Operand:
    case Result::Inputs:
    case Result::ReturnAddress:
    case Result::Decrement:
    case Result::ToPort: break;
  }
  return false;
}

// The case of an instruction outside the model: known, so that the proof
// of the words that are none leaves it out, and with no proof of its own
// (its comment is not the "// NAME" that hw/prove lists).
std::string unmodelledCase(const InstructionInfo& i) {
  char digits[4];
  std::string code(digits, putHex4(digits, i.word()));
  return "      16'h" + code + ": begin  /* " + std::string(i.name) +
         ": the data memory and the serial port are not in this model */\n" +
         "        clocks = 2'd" + std::to_string(i.clocks) + ";\n      end\n";
}

// The case of one instruction.
std::string caseOf(const InstructionInfo& i) {
  if (outsideModel(i)) return unmodelledCase(i);
  Shape data = shapeOf(i.data), ret = shapeOf(i.ret);
  std::string result = resultOf(i, data);
  std::string dataWords = leftWords(data, data, ret, result);
  std::string retWords = leftWords(ret, data, ret, result);
  char digits[4];
  std::string code(digits, putHex4(digits, i.word()));
  std::string c = "      16'h" + code + ": begin  // " + std::string(i.name) + "\n";
  auto line = [&c](const std::string& text) { c += "        " + text + "\n"; };
  line("clocks = 2'd" + std::to_string(i.clocks) + ";");
  line("d_taken = " + std::to_string(data.taken.size()) +
       "; d_left = " + std::to_string(data.left.size()) + ";");
  line("r_taken = " + std::to_string(ret.taken.size()) +
       "; r_left = " + std::to_string(ret.left.size()) + ";");
  for (const std::string& next : {nextStack("d", data, dataWords), nextStack("r", ret, retWords)}) {
    if (!next.empty()) line(next);
  }
  switch (i.flow) {
    case Flow::Next: line("target = " + nextCell(i) + ";"); break;
    case Flow::Stay: line("target = pc; halt = 1'b1;"); break;
    case Flow::Jump: line("target = operand;"); break;
    case Flow::Return: line("target = " + entry("r", 0) + ";"); break;
    case Flow::IfZero:
      line("target = " + entry("d", 0) + " == 16'd0 ? operand : " + nextCell(i) + ";");
      break;
    case Flow::Loop:
      line("if (" + entry("r", 0) + " != 16'd1) target = operand;");
      line("else begin target = " + nextCell(i) + "; r_left = 0; next_r = r >> 16; end");
      break;
    case Flow::Wait:
      line("target = inputs2[word[2:1]] ^ word[0] ? operand : " + nextCell(i) + ";");
      break;
    case Flow::Send:
    case Flow::Receive: break;  // outside the model: unmodelledCase
  }
  if (i.result == Result::ToPort) line("out_valid = 1'b1; out_data = " + entry("d", 0) + ";");
  return c + "      end\n";
}

constexpr std::string_view kHead = R"(// What one instruction of the zarn reference processor does, from any
// state: written by zarn-reference-model from the instruction table of the
// zarn library (src/image/instruction_set.h). Do not edit: change the
// table and write this file again with zarn-reference-model.
//
// The state is the one in which the instruction begins; the outputs are
// the state after it, when it does not fault, in the clocks that it takes.
// A fault (a word that is no instruction, too few entries on a stack, a
// push onto a full one, a next cell or an operand outside the ROM) only
// raises fault: the state that follows it is not the table's to say.
// The instructions of the data memory and the serial port are known here
// and have no semantics: their state is not in the model, nor proven.
module zarn_reference #(
  parameter DEPTH = 32,     // words in each stack, its top included
  parameter ROM_HIGH = 255  // the last cell of the ROM
) (
  input      [15:0]         word,      // the instruction, at pc
  input      [15:0]         operand,   // the cell after it
  input      [15:0]         pc,
  input      [3:0]          inputs1,   // the input bits in its first clock
  input      [3:0]          inputs2,   // and in its second
  input      [15:0]         dsp,       // the depth of each stack
  input      [15:0]         rsp,
  input      [16*DEPTH-1:0] d,         // the entries, the top in bits 15..0
  input      [16*DEPTH-1:0] r,
  output reg                known,     // word is an instruction
  output reg [1:0]          clocks,    // that it takes, or takes to fault
  output reg                fault,
  output reg                halt,
  output reg [15:0]         next_pc,
  output reg [15:0]         next_dsp,
  output reg [15:0]         next_rsp,
  output reg [16*DEPTH-1:0] next_d,    // valid up to next_dsp entries
  output reg [16*DEPTH-1:0] next_r,
  output reg                out_valid, // a value goes out at the port
  output reg [15:0]         out_data
);
  reg [16:0] target;                   // the next cell, before the checks
  integer d_taken, d_left, r_taken, r_left;
  wire [15:0] d0 = d[15:0], d1 = d[31:16], r0 = r[15:0], r1 = r[31:16];

  always @* begin
    known = 1'b1;
    clocks = 2'd1;
    halt = 1'b0;
    out_valid = 1'b0;
    out_data = 16'd0;
    target = pc + 17'd1;
    d_taken = 0; d_left = 0; r_taken = 0; r_left = 0;
    next_d = d;
    next_r = r;
    case (word)
)";

constexpr std::string_view kTail = R"(      default: known = 1'b0;
    endcase
    next_dsp = dsp - d_taken + d_left;
    next_rsp = rsp - r_taken + r_left;
    next_pc = target[15:0];
    if (!known) begin
      fault = 1'b1;
    end else if (clocks == 2'd2 && pc + 17'd1 > ROM_HIGH) begin
      // The operand lies outside: the fault comes in the first clock.
      fault = 1'b1;
      clocks = 2'd1;
    end else begin
      fault = dsp < d_taken || rsp < r_taken ||
              dsp + d_left > DEPTH + d_taken || rsp + r_left > DEPTH + r_taken ||
              target > ROM_HIGH;
    end
    if (fault) begin
      halt = 1'b0;
      out_valid = 1'b0;
    end
  end
endmodule
)";

}  // namespace

std::string referenceModelVerilog() {
  std::string text(kHead);
  for (const InstructionInfo& i : instructionSet()) text += caseOf(i);
  text += kTail;
  return text;
}

}  // namespace zarn
