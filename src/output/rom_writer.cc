#include "output/rom_writer.h"

#include <cstring>

#include "common/hex.h"

namespace zarn {

namespace {

// What follows a cell's text, at most: ", \t\t--", eight hex digits, CR LF.
constexpr size_t kTailMax = 6 + 8 + 2;

char* put(char* p, std::string_view bytes) {
  std::memcpy(p, bytes.data(), bytes.size());
  return p + bytes.size();
}

// ", \t\t--" and the address, or without the comma for the last cell,
// and the line end.
char* putTail(char* p, bool isLast, int32_t index) {
  if (!isLast) *p++ = ',';
  std::memcpy(p, " \t\t--", 5);
  return RomSink::putLineEnd(putHex(p + 5, static_cast<uint32_t>(index)));
}

// "\t%s, \t\t--%x" and a line end; the last cell has no comma.
void writeCellLine(RomSink& rom, const CodeImage& image, int32_t index, bool isLast) {
  if (image.isNumber(index)) {
    char* p = rom.lineSpace(1 + 7 + kTailMax);
    *p = '\t';
    p = put(p + 1, formatNumberCell(image.number(index)).view());
    rom.commit(putTail(p, isLast, index));
    return;
  }
  std::string_view text = image.text(index);
  if (1 + text.size() + kTailMax > RomSink::kBlock) {  // only a huge header text
    rom.write("\t");
    rom.write(text);
    rom.commit(putTail(rom.lineSpace(kTailMax), isLast, index));
    return;
  }
  char* p = rom.lineSpace(1 + text.size() + kTailMax);
  *p = '\t';
  rom.commit(putTail(put(p + 1, text), isLast, index));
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
