// The instruction table: each row found by its name and its code, the
// clocks that its operand takes, and the stack shapes from which the
// simulator's checks and the proof's reference model are made. The
// processor's package hw/zarn_isa.vhd is written from the table;
// the test isa_vhdl_current keeps it current.
#include "image/instruction_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zarn {
namespace {

TEST(InstructionSet, EachRowIsFoundByItsNameAndCode) {
  for (const InstructionInfo& i : instructionSet()) {
    SCOPED_TRACE(i.name);
    // Two clocks with an operand, and at the data memory, whose word comes
    // in the second.
    bool memory = i.result == Result::Fetch || i.result == Result::ToMemory;
    EXPECT_EQ(i.clocks, i.operand == Operand::None && !memory ? 1 : 2);
    EXPECT_EQ(findInstruction(i.name), &i);
    EXPECT_EQ(instructionOf(i.word()), &i);
    EXPECT_EQ(&infoOf(i.code), &i);
  }
}

// The kit's README lists the instructions for its readers: the same names,
// codes and operands as the table, in its order.
TEST(InstructionSet, TheKitsReadmeListsTheTable) {
  std::ifstream file(ZARN_SOURCE_DIR "/hw/README.md");
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(file, line)) {
    // "| `DUP` | 0020 | | a -- a a | copy T |"
    if (!line.starts_with("| `")) continue;
    std::istringstream in(line);
    std::string bar, name, code, operand;
    std::getline(in, bar, '|');
    std::getline(in, name, '|');
    std::getline(in, code, '|');
    std::getline(in, operand, '|');
    bool hex = code.size() == 6 && code.find_first_not_of("0123456789abcdef", 1) == 5;
    if (hex) rows.push_back(name + "|" + code + "|" + operand);
  }
  std::span<const InstructionInfo> set = instructionSet();
  ASSERT_EQ(rows.size(), set.size());
  for (size_t k = 0; k < set.size(); ++k) {
    static constexpr const char* kOperand[] = {" ", " target ", " value "};
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04x", set[k].word());
    std::string expected = " `" + std::string(set[k].name) + "` | " + digits + " |" +
                           kOperand[static_cast<int>(set[k].operand)];
    EXPECT_EQ(rows[k], expected);
  }
}

// The needs that the simulator checks before an instruction runs.
TEST(InstructionSet, NeedsComeFromTheShapes) {
  struct Row {
    Instruction code;
    uint32_t dataTaken, dataGrowth, returnTaken, returnGrowth;
  };
  for (Row r : {Row{Instruction::Dup, 1, 1, 0, 0}, Row{Instruction::Over, 2, 1, 0, 0},
                Row{Instruction::Swap, 2, 0, 0, 0}, Row{Instruction::Plus, 2, 0, 0, 0},
                Row{Instruction::ToR, 1, 0, 0, 1}, Row{Instruction::RFetch, 0, 1, 1, 0},
                Row{Instruction::Call, 0, 0, 0, 1}, Row{Instruction::Drjne, 0, 0, 1, 0},
                Row{Instruction::Halt, 0, 0, 0, 0}, Row{Instruction::Inp, 0, 1, 0, 0}}) {
    const InstructionInfo& i = infoOf(r.code);
    SCOPED_TRACE(i.name);
    EXPECT_EQ(i.dataTaken(), r.dataTaken);
    EXPECT_EQ(i.dataGrowth(), r.dataGrowth);
    EXPECT_EQ(i.returnTaken(), r.returnTaken);
    EXPECT_EQ(i.returnGrowth(), r.returnGrowth);
  }
}

// The shapes that the proof's reference model is written from: "" or one
// "/" with at most two entries taken; each entry left is one taken from
// either stack, or "*", which appears exactly where there is a result for
// a stack; the flows that read a taken entry have one.
// The manual's table of the bundled header: a row for each of its words,
// in its order, with the instruction of its text and that instruction's
// effect and clocks from the table.
TEST(InstructionSet, TheManualListsEveryWordOfTheHeader) {
  std::ifstream header(ZARN_SOURCE_DIR "/examples/ZARN.HED");
  std::vector<std::string> expected;
  std::string name, text;
  while (header >> name >> text && name != "END") {
    const InstructionInfo* i = findInstruction(text);
    ASSERT_NE(i, nullptr) << text;
    expected.push_back("| `" + name + "` | `" + text + "` | `" + std::string(i->effect) +
                       "` | 1 | " + std::to_string(i->clocks) + " |");
  }
  std::ifstream manual(ZARN_SOURCE_DIR "/docs/header.md");
  std::vector<std::string> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(manual, line)) {
    if (line.starts_with("| source word |")) inTable = true;
    if (inTable && line.starts_with("| `")) rows.push_back(line);
    if (inTable && line.empty()) inTable = false;
  }
  EXPECT_EQ(rows, expected);
}

TEST(InstructionSet, ShapesAreWellFormed) {
  for (const InstructionInfo& i : instructionSet()) {
    SCOPED_TRACE(i.name);
    std::string taken, left;
    for (std::string_view shape : {i.data, i.ret}) {
      if (shape.empty()) continue;
      size_t slash = shape.find('/');
      ASSERT_NE(slash, std::string_view::npos);
      EXPECT_LE(slash, 2u);
      taken += shape.substr(0, slash);
      left += shape.substr(slash + 1);
    }
    for (char c : left) {
      EXPECT_TRUE(c == '*' || taken.find(c) != std::string::npos) << c;
    }
    // Results that go to a port, the transmitter or the memory, not a stack.
    bool away = i.result == Result::ToPort || i.result == Result::ToSerial ||
                i.result == Result::ToMemory;
    bool stacked = i.result != Result::None && !away;
    EXPECT_EQ(left.find('*') != std::string::npos, stacked);
    bool readsR = i.flow == Flow::Return || i.flow == Flow::Loop;
    bool readsT = i.flow == Flow::IfZero || away || i.result == Result::Fetch;
    // STORE's x and address.
    if (i.result == Result::ToMemory) {
      EXPECT_EQ(i.dataTaken(), 2u);
    }
    EXPECT_TRUE(!readsR || i.returnTaken() > 0);
    EXPECT_TRUE(!readsT || i.dataTaken() > 0);
  }
}

TEST(InstructionSet, NamesAreFoundInAnyLetterCaseAndOthersNot) {
  ASSERT_NE(findInstruction("dup"), nullptr);
  EXPECT_EQ(findInstruction("dup")->code, Instruction::Dup);
  EXPECT_EQ(findInstruction("DRJNE")->code, Instruction::Drjne);
  EXPECT_EQ(findInstruction("DUPX"), nullptr);
  EXPECT_EQ(findInstruction(""), nullptr);
  for (uint16_t word : {0x0007, 0x0018, 0x003c, 0x0080, 0x0100, 0xffff}) {
    EXPECT_EQ(instructionOf(word), nullptr) << word;
  }
}

}  // namespace
}  // namespace zarn
