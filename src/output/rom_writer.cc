#include "output/rom_writer.h"

#include <string>

namespace zarn {

namespace {

// One ROM line: a tab, the cell's text, the separator and the address
// comment in lowercase hex without leading zeros, then the line end.
void writeRomLine(TextWriter& rom, std::string& line, std::string_view cell,
                  bool isLast, int32_t address) {
  static constexpr char kHex[] = "0123456789abcdef";
  char tail[16];  // the address digits, backwards from the line end
  size_t start = sizeof tail - 1;
  tail[start] = '\n';
  auto v = static_cast<uint32_t>(address);
  do {
    tail[--start] = kHex[v & 0xf];
    v >>= 4;
  } while (v != 0);
  line.assign(1, '\t');
  line.append(cell);
  line.append(isLast ? " \t\t--" : ", \t\t--");
  line.append(tail + start, sizeof tail - start);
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
    writeRomLine(rom, line, image.cell(i), i == last, i);
  }
  rom.write("\t);\n");
}

}  // namespace zarn
