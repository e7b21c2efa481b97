#include "output/rom_writer.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace zarn {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Lines are built in a block and handed to the TextWriter a block at a
// time. Room is checked once per line: a line is at most a tab, its text
// and kTailMax characters.
class LineBlock {
 public:
  explicit LineBlock(TextWriter& rom) : rom_(rom) {}
  ~LineBlock() { flush(); }
  LineBlock(const LineBlock&) = delete;
  LineBlock& operator=(const LineBlock&) = delete;

  static constexpr size_t kTailMax = 32;

  // Space for a line whose text has textSize characters.
  char* lineSpace(size_t textSize) {
    if (textSize + kTailMax > kSize - used_) flush();
    return buf_ + used_;
  }
  void commit(char* end) { used_ = static_cast<size_t>(end - buf_); }
  // A text too long for any block goes straight to the TextWriter.
  bool fits(size_t textSize) const { return textSize + kTailMax <= kSize; }
  void write(std::string_view text) {
    flush();
    rom_.write(text);
  }
  void flush() {
    rom_.write(std::string_view(buf_, used_));
    used_ = 0;
  }

 private:
  static constexpr size_t kSize = 16 * 1024;
  TextWriter& rom_;
  char buf_[kSize];
  size_t used_ = 0;
};

// X"hhhh": four lowercase hex digits.
char* putNumberCell(char* p, uint16_t value) {
  p[0] = 'X';
  p[1] = p[6] = '"';
  p[2] = kHex[value >> 12];
  p[3] = kHex[(value >> 8) & 0xf];
  p[4] = kHex[(value >> 4) & 0xf];
  p[5] = kHex[value & 0xf];
  return p + 7;
}

// What follows a cell's text: a comma unless it is the last cell, the
// separator, the address in lowercase hex without leading zeros, and the
// line end; at most 1 + 5 + 8 + 1 characters.
char* putLineTail(char* p, bool isLast, uint32_t address) {
  if (isLast) {
    std::memcpy(p, " \t\t--", 5);
    p += 5;
  } else {
    std::memcpy(p, ", \t\t--", 6);
    p += 6;
  }
  int digits = address == 0 ? 1 : (std::bit_width(address) + 3) / 4;
  p += digits;
  for (char* q = p; q != p - digits; address >>= 4) *--q = kHex[address & 0xf];
  *p++ = '\n';
  return p;
}

void writeCellLine(LineBlock& block, const CodeImage& image, int32_t index,
                   bool isLast) {
  auto address = static_cast<uint32_t>(index);
  if (image.isNumber(index)) {
    char* p = block.lineSpace(7);
    *p++ = '\t';
    p = putNumberCell(p, image.number(index));
    block.commit(putLineTail(p, isLast, address));
    return;
  }
  std::string_view text = image.text(index);
  if (!block.fits(text.size())) {
    block.write("\t");
    block.write(text);
    char* p = block.lineSpace(0);
    block.commit(putLineTail(p, isLast, address));
    return;
  }
  char* p = block.lineSpace(text.size());
  *p++ = '\t';
  std::memcpy(p, text.data(), text.size());
  block.commit(putLineTail(p + text.size(), isLast, address));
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
  {
    LineBlock block(rom);
    for (int32_t i = 0; i <= last; ++i) {
      writeCellLine(block, image, i, i == last);
    }
  }
  rom.write("\t);\n");
}

}  // namespace zarn
