// The hex digits and the line-and-column count that every output shares.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/hex.h"
#include "common/line_count.h"
#include "image/rom_text.h"

namespace zarn {
namespace {

TEST(Hex, DigitsWithoutLeadingZerosAtEachByteBoundary) {
  const std::tuple<uint32_t, std::string> cases[] = {
      {0, "0"},           {0xf, "f"},
      {0x10, "10"},       {0xff, "ff"},
      {0x100, "100"},     {0x1f3f, "1f3f"},
      {0x10000, "10000"}, {0xabcdef1, "abcdef1"},
      {0xffffffff, "ffffffff"},
  };
  for (const auto& [value, digits] : cases) EXPECT_EQ(digits, hex(value)) << value;
}

TEST(Hex, NumberCellHasAllFourDigits) {
  const std::tuple<uint16_t, std::string_view> cases[] = {
      {0, "X\"0000\""}, {0x00ff, "X\"00ff\""}, {0xabcd, "X\"abcd\""}, {0xffff, "X\"ffff\""}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(text, formatNumberCell(value).view());
    EXPECT_EQ(value, readNumberCell(text));
  }
}

// A ROM's cells are read as VHDL reads them: X and the digits in either
// case; anything else is the name of an instruction, not a number.
TEST(RomText, NumberCellsAndCellLinesReadBack) {
  const std::tuple<std::string_view, std::optional<uint16_t>> cells[] = {
      {"x\"ABcd\"", 0xabcd}, {"X\"0000\"", 0},      {"X\"000\"", std::nullopt},
      {"X\"0000", std::nullopt}, {"X'0000'", std::nullopt}, {"X\"00g0\"", std::nullopt}};
  for (const auto& [text, word] : cells) EXPECT_EQ(word, readNumberCell(text)) << text;
  const std::tuple<std::string_view, uint32_t, std::optional<std::string_view>> lines[] = {
      {"\tJMP, \t\t--0", 0, "JMP"},          {"\tX\"0003\" \t\t--1b", 0x1b, "X\"0003\""},
      {"\tRET, \t\t--1b", 0x1c, std::nullopt}, {"\tRET, \t\t--11b", 0x1b, std::nullopt},
      {"JMP, \t\t--0", 0, std::nullopt},       {"\tJMP, \t--0", 0, std::nullopt},
      {"\t \t\t--0", 0, ""}};
  for (const auto& [line, address, text] : lines) {
    EXPECT_EQ(text, readCellLine(line, address)) << line;
  }
}

TEST(LineCount, LfEndsALineAndEveryOtherByteIsAColumn) {
  const std::tuple<std::string_view, uint32_t, uint32_t> cases[] = {
      {"", 3, 5},           {"abc", 3, 8},      {"ab\n", 4, 1},
      {"a\nb\ncd", 5, 3},   {"\r\n\r", 4, 2},   {"\t\xc3\xa9", 3, 8},
      // Past 8 bytes the LFs are counted a block at a time; 0x8a is no LF.
      {"0123456\n89abcdef\n\nxyz\x8a", 6, 5},
      {"0123456789abcdef\x8a\x0b", 3, 23},
  };
  for (const auto& [bytes, line, column] : cases) {
    Position p = advance({3, 5}, bytes);
    EXPECT_EQ(line, p.line) << bytes;
    EXPECT_EQ(column, p.column) << bytes;
    Position q{3, 5};
    for (char c : bytes) q = stepOver(q, c);
    EXPECT_EQ(line, q.line) << bytes;
    EXPECT_EQ(column, q.column) << bytes;
    size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos || lf + 1 == bytes.size()) {  // one line
      Position r = advanceInLine({3, 5}, bytes);
      EXPECT_EQ(line, r.line) << bytes;
      EXPECT_EQ(column, r.column) << bytes;
    }
  }
  Position p = placeIn("one\ntwo", 5);
  EXPECT_EQ(2u, p.line);
  EXPECT_EQ(2u, p.column);
}

}  // namespace
}  // namespace zarn
