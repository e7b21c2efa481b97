#include "output/rom_writer.h"

#include <bit>
#include <string>
#include <string_view>

namespace zarn {

namespace {

// A tab, the cell's text, a comma unless it is the last cell, the
// separator, the address in lowercase hex without leading zeros, and the
// line end. The TextWriter gathers the lines into blocks.
void writeCellLine(TextWriter& rom, std::string& line, std::string_view cell,
                   bool isLast, uint32_t address) {
  static constexpr char kHex[] = "0123456789abcdef";
  line.assign(1, '\t');
  line.append(cell);
  line.append(isLast ? " \t\t--" : ", \t\t--");
  int digits = address == 0 ? 1 : (std::bit_width(address) + 3) / 4;
  for (int i = digits - 1; i >= 0; --i) line += kHex[(address >> (4 * i)) & 0xf];
  line += '\n';
  rom.write(line);
}

}  // namespace

// The image always holds at least the startup jump, so there is a last
// cell; it alone has no comma after it.
void writeRomFile(TextWriter& rom, const CodeImage& image) {
  rom.write(
      "type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR "
      "(15 downto 0);\n");
  rom.write("constant rom: rom_array := (\n");
  int32_t last = image.here() - 1;
  std::string line;
  for (int32_t i = 0; i <= last; ++i) {
    writeCellLine(rom, line, image.cell(i), i == last, static_cast<uint32_t>(i));
  }
  rom.write("\t);\n");
}

}  // namespace zarn
