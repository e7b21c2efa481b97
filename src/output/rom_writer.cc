#include "output/rom_writer.h"

#include <charconv>

namespace zarn {

namespace {

void writeCell(RomSink& rom, const CodeImage& image, int32_t index) {
  if (image.isNumber(index)) {
    rom.write(formatNumberCell(image.number(index)).view());
  } else {
    rom.write(image.text(index));
  }
}

// The address comment: lowercase hex without leading zeros.
void writeAddress(RomSink& rom, int32_t index) {
  char digits[8];
  auto end = std::to_chars(digits, digits + sizeof digits, index, 16).ptr;
  rom.write(std::string_view(digits, static_cast<size_t>(end - digits)));
}

}  // namespace

// The image always holds at least the startup jump, so there is a last
// cell; it alone has no comma after it.
void writeRomFile(RomSink& rom, const CodeImage& image) {
  rom.write(
      "type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR "
      "(15 downto 0);");
  rom.endLine();
  rom.write("constant rom: rom_array := (");
  rom.endLine();
  int32_t last = image.here() - 1;
  for (int32_t i = 0; i <= last; ++i) {
    rom.write("\t");
    writeCell(rom, image, i);
    rom.write(i == last ? " \t\t--" : ", \t\t--");
    writeAddress(rom, i);
    rom.endLine();
  }
  rom.write("\t);");
  rom.endLine();
}

}  // namespace zarn
