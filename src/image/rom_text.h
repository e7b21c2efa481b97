// The ROM file's text, written once for its writer (output/rom_writer) and
// its readers (zarn-sim's ROM words, the reports that name a cell): a VHDL
// array type, one constant holding every cell, one 16-bit ROM word per
// line with its address as a comment, and the line that closes the
// constant.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zarn {

// The text of a number cell: X" and four lowercase hex digits and ".
struct NumberCell {
  char bytes[7];
  std::string_view view() const { return {bytes, sizeof bytes}; }
};
NumberCell formatNumberCell(uint16_t value);
// The word of a number cell, its X and digits in either letter case, as
// VHDL reads them; none for any other text.
std::optional<uint16_t> readNumberCell(std::string_view text);

// The lines before the cells and the one after them.
inline constexpr std::string_view kRomTypeLine =
    "type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR (15 downto 0);";
// A reader knows the type's line by its words before the range.
inline constexpr std::string_view kRomTypeStart = kRomTypeLine.substr(0, kRomTypeLine.find(" ("));
inline constexpr std::string_view kRomConstantLine = "constant rom: rom_array := (";
inline constexpr std::string_view kRomEndLine = "\t);";

// A cell's line: a tab, the cell's text, a comma on every cell but the
// last, then this and the cell's address in lowercase hex without leading
// zeros.
inline constexpr char kCellLineStart = '\t';
inline constexpr std::string_view kAddressComment = " \t\t--";

// The text of the cell at address on line (without its line end); none
// when line is no cell line of that address.
std::optional<std::string_view> readCellLine(std::string_view line, uint32_t address);

}  // namespace zarn
