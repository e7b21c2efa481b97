// The table of the instruction set against the processor's own package,
// examples/hw/zarn_isa.vhd: the same names with the same codes in the same
// order, an operand for the instructions of the control group but HALT and
// RET and for the wait branches, and the stack effect that its comment
// gives. The package's own table INSTRUCTIONS, from which the processor
// tells instructions apart and the simulation names them, must list every
// constant in order with its name as text.
#include "image/instruction_set.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zarn {
namespace {

struct Constant {
  std::string name;
  uint16_t code;
  bool operand;
  std::string effect;  // "( a -- a a )", or empty
};

// "  constant NAME : word := X"hhhh";  -- comment": the name, the code and
// the comment; false for any other line.
bool parseConstant(const std::string& line, std::string* name, uint16_t* code,
                   std::string* comment) {
  std::istringstream in(line);
  std::string keyword, colon, type, assign, value;
  if (!(in >> keyword >> *name >> colon >> type >> assign >> value) || keyword != "constant" ||
      colon != ":" || type != "word" || assign != ":=" || value.size() != 8 ||
      value.compare(0, 2, "X\"") != 0 || value.compare(6, 2, "\";") != 0) {
    return false;
  }
  *code = static_cast<uint16_t>(std::stoul(value.substr(2, 4), nullptr, 16));
  std::getline(in, *comment);
  return true;
}

// "    (NAME,   "NAME  "),": the constant and the text, its blanks dropped;
// false for any other line.
bool parseTableRow(const std::string& line, std::string* constant, std::string* text) {
  std::istringstream in(line);
  std::string first, quoted;
  if (!(in >> first >> quoted) || first.size() < 3 || first.front() != '(' ||
      first.back() != ',' || quoted.front() != '"') {
    return false;
  }
  *constant = first.substr(1, first.size() - 2);
  std::string rest;
  std::getline(in, rest);
  quoted += rest;
  size_t close = quoted.find('"', 1);
  if (close == std::string::npos) return false;
  *text = quoted.substr(1, close - 1);
  text->erase(text->find_last_not_of(' ') + 1);
  return true;
}

// The rows of the package's table INSTRUCTIONS: constant and name text.
std::vector<std::pair<std::string, std::string>> readTable() {
  std::ifstream file(ZARN_SOURCE_DIR "/examples/hw/zarn_isa.vhd");
  std::vector<std::pair<std::string, std::string>> rows;
  bool inside = false;
  std::string line;
  while (std::getline(file, line)) {
    if (line.find("constant INSTRUCTIONS") != std::string::npos) inside = true;
    std::string constant, text;
    if (inside && parseTableRow(line, &constant, &text)) rows.emplace_back(constant, text);
    if (inside && line.find(");") != std::string::npos && !rows.empty()) break;
  }
  return rows;
}

std::vector<Constant> readPackage() {
  std::ifstream file(ZARN_SOURCE_DIR "/examples/hw/zarn_isa.vhd");
  std::vector<Constant> constants;
  bool operands = false;  // in the groups with an operand
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with("  -- Control") || line.starts_with("  -- Wait")) operands = true;
    if (line.starts_with("  -- Data stack")) operands = false;
    Constant c{};
    std::string comment;
    if (!parseConstant(line, &c.name, &c.code, &comment)) continue;
    c.operand = operands && c.name != "RET";
    // "-- ( a -- a*2 ), a zero shifted in": the effect ends at its last ")".
    size_t open = comment.find("-- (");
    if (open != std::string::npos) {
      c.effect = comment.substr(open + 3);
      c.effect.erase(c.effect.find_last_of(')') + 1);
    }
    constants.push_back(c);
  }
  return constants;
}

TEST(InstructionSet, IsThatOfTheProcessorsPackage) {
  std::vector<Constant> package = readPackage();
  std::span<const InstructionInfo> table = instructionSet();
  ASSERT_EQ(package.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(package[i].name);
    EXPECT_EQ(table[i].name, package[i].name);
    EXPECT_EQ(table[i].code, package[i].code);
    EXPECT_EQ(table[i].operand != Operand::None, package[i].operand);
    // Two clocks with an operand, and for the data memory's FETCH and STORE.
    bool memory = (table[i].code >> 4) == 6;
    EXPECT_EQ(table[i].clocks, table[i].operand == Operand::None && !memory ? 1 : 2);
    if (!package[i].effect.empty()) {
      EXPECT_EQ(table[i].effect, package[i].effect);
    }
    EXPECT_EQ(findInstruction(package[i].name), &table[i]);
    EXPECT_EQ(instructionOf(package[i].code), &table[i]);
  }
}

TEST(InstructionSet, PackageTableNamesEveryConstantInOrder) {
  std::vector<Constant> package = readPackage();
  std::vector<std::pair<std::string, std::string>> rows = readTable();
  ASSERT_EQ(rows.size(), package.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].first, package[i].name);
    EXPECT_EQ(rows[i].second, package[i].name);
  }
}

TEST(InstructionSet, NamesAreFoundInAnyLetterCaseAndOthersNot) {
  ASSERT_NE(findInstruction("dup"), nullptr);
  EXPECT_EQ(findInstruction("dup")->code, 0x20);
  EXPECT_EQ(findInstruction("DRJNE")->code, 0x05);
  EXPECT_EQ(findInstruction("DUPX"), nullptr);
  EXPECT_EQ(findInstruction(""), nullptr);
  for (uint16_t word : {0x0007, 0x0018, 0x003c, 0x0080, 0x0100, 0xffff}) {
    EXPECT_EQ(instructionOf(word), nullptr) << word;
  }
}

}  // namespace
}  // namespace zarn
