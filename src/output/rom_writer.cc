#include "output/rom_writer.h"

#include <bit>
#include <string>
#include <string_view>

namespace zarn {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr size_t kBlock = 16 * 1024;  // lines gathered per write

// X"hhhh": four lowercase hex digits.
char* putNumberCell(char* p, uint16_t value) {
  p[0] = 'X';
  p[1] = p[6] = '"';
  for (int i = 5; i >= 2; --i, value >>= 4) p[i] = kHex[value & 0xf];
  return p + 7;
}

// What follows a cell's text: a comma unless it is the last cell, the
// separator, the address in lowercase hex without leading zeros, and the
// line end.
char* putLineTail(char* p, bool isLast, uint32_t address) {
  if (!isLast) *p++ = ',';
  for (char ch : std::string_view(" \t\t--")) *p++ = ch;
  int digits = address == 0 ? 1 : (std::bit_width(address) + 3) / 4;
  for (int i = digits - 1; i >= 0; --i) *p++ = kHex[(address >> (4 * i)) & 0xf];
  *p++ = '\n';
  return p;
}

// A tab, the cell's text and the tail. A number cell's line has a bounded
// length and is built in one piece.
void appendCellLine(std::string& out, const CodeImage& image, int32_t index,
                    bool isLast) {
  char line[32];
  char* p = line;
  *p++ = '\t';
  if (image.isNumber(index)) {
    p = putNumberCell(p, image.number(index));
  } else {
    out.append(line, 1);
    out.append(image.text(index));
    p = line;
  }
  p = putLineTail(p, isLast, static_cast<uint32_t>(index));
  out.append(line, static_cast<size_t>(p - line));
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
  std::string block;
  block.reserve(kBlock + 64);
  for (int32_t i = 0; i <= last; ++i) {
    appendCellLine(block, image, i, i == last);
    if (block.size() >= kBlock) {
      rom.write(block);
      block.clear();
    }
  }
  rom.write(block);
  rom.write("\t);\n");
}

}  // namespace zarn
