#include "output/rom_writer.h"

#include <cstring>

#include "common/hex.h"
#include "image/rom_text.h"

namespace zarn {

namespace {

// What follows a cell's text, at most: the comma, the address comment with
// eight hex digits, CR LF.
constexpr size_t kTailMax = 1 + kAddressComment.size() + 8 + 2;

char* put(char* p, std::string_view bytes) {
  std::memcpy(p, bytes.data(), bytes.size());
  return p + bytes.size();
}

// The comma, but for the last cell, the address comment and the line end.
char* putTail(char* p, bool isLast, int32_t index) {
  if (!isLast) *p++ = ',';
  p = put(p, kAddressComment);
  return RomSink::putLineEnd(putHex(p, static_cast<uint32_t>(index)));
}

// The cell's line (image/rom_text.h) and a line end.
void writeCellLine(RomSink& rom, const CodeImage& image, int32_t index, bool isLast) {
  if (image.isNumber(index)) {
    char* p = rom.lineSpace(1 + 7 + kTailMax);
    *p = kCellLineStart;
    p = put(p + 1, formatNumberCell(image.number(index)).view());
    rom.commit(putTail(p, isLast, index));
    return;
  }
  std::string_view text = image.text(index);
  if (1 + text.size() + kTailMax > RomSink::kBlock) {  // only a huge header text
    rom.write({&kCellLineStart, 1});
    rom.write(text);
    rom.commit(putTail(rom.lineSpace(kTailMax), isLast, index));
    return;
  }
  char* p = rom.lineSpace(1 + text.size() + kTailMax);
  *p = kCellLineStart;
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
  writeLine(rom, kRomTypeLine);
  writeLine(rom, kRomConstantLine);
  int32_t last = image.here() - 1;
  for (int32_t i = 0; i <= last; ++i) writeCellLine(rom, image, i, i == last);
  writeLine(rom, kRomEndLine);
}

}  // namespace zarn
