#include "output/rom_writer.h"

#include <string>

namespace zarn {

namespace {

// The address comment: lowercase hex, no leading zeros, no prefix.
void appendHex(std::string& line, int32_t i) {
  static constexpr char kHex[] = "0123456789abcdef";
  char digits[8];
  int n = 0;
  auto v = static_cast<uint32_t>(i);
  do {
    digits[n++] = kHex[v & 0xf];
    v >>= 4;
  } while (v != 0);
  while (n > 0) line += digits[--n];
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
    line.clear();
    line.push_back('\t');
    line.append(image.cell(i));
    line.append(i < last ? ", \t\t--" : " \t\t--");
    appendHex(line, i);
    line += '\n';
    rom.write(line);
  }
  rom.write("\t);\n");
}

}  // namespace zarn
