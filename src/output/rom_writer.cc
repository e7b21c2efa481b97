#include "output/rom_writer.h"

#include <bit>
#include <cstring>

namespace zarn {

namespace {

// What follows a cell's text, at most: ", \t\t--", eight hex digits, CR LF.
constexpr size_t kTailMax = 6 + 8 + 2;

char* put(char* p, std::string_view bytes) {
  std::memcpy(p, bytes.data(), bytes.size());
  return p + bytes.size();
}

// The address comment: lowercase hex without leading zeros.
char* putHex(char* p, uint32_t value) {
  int digits = value == 0 ? 1 : (std::bit_width(value) + 3) / 4;
  for (int i = digits - 1; i >= 0; --i) {
    p[i] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  }
  return p + digits;
}

char* putTail(char* p, bool isLast, int32_t index) {
  p = put(p, isLast ? std::string_view(" \t\t--", 5) : std::string_view(", \t\t--", 6));
  return RomSink::putLineEnd(putHex(p, static_cast<uint32_t>(index)));
}

// "\t%s, \t\t--%x" and a line end; the last cell has no comma.
void writeCellLine(RomSink& rom, const CodeImage& image, int32_t index, bool isLast) {
  std::string_view text = image.isNumber(index)
                              ? std::string_view()
                              : image.text(index);
  size_t textSize = image.isNumber(index) ? 7 : text.size();
  if (1 + textSize + kTailMax > RomSink::kBlock) {  // only a huge header text
    rom.write("\t");
    rom.write(text);
    char* p = rom.lineSpace(kTailMax);
    rom.commit(putTail(p, isLast, index));
    return;
  }
  char* p = rom.lineSpace(1 + textSize + kTailMax);
  *p++ = '\t';
  p = image.isNumber(index) ? put(p, formatNumberCell(image.number(index)).view())
                            : put(p, text);
  rom.commit(putTail(p, isLast, index));
}

void writeLine(RomSink& rom, std::string_view line) {
  char* p = rom.lineSpace(line.size() + 2);
  rom.commit(RomSink::putLineEnd(put(p, line)));
}

}  // namespace

// The image always holds at least the startup jump, so there is a last
// cell; it alone has no comma after it.
void writeRomFile(RomSink& rom, const CodeImage& image) {
  writeLine(rom,
            "type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR "
            "(15 downto 0);");
  writeLine(rom, "constant rom: rom_array := (");
  int32_t last = image.here() - 1;
  for (int32_t i = 0; i <= last; ++i) writeCellLine(rom, image, i, i == last);
  writeLine(rom, "\t);");
}

}  // namespace zarn
