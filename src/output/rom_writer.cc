#include "output/rom_writer.h"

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
  static constexpr size_t kSize = 4096;  // one page: the TextWriter buffers again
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

// The address of a line in lowercase hex without leading zeros, counted up
// line by line rather than converted for each.
class HexAddress {
 public:
  // Puts the digits at p and returns their end; p has room for eight bytes.
  char* put(char* p) const {
    std::memcpy(p, digits_, sizeof digits_);
    return p + size_;
  }
  void next() {
    int i = size_ - 1;
    for (; i >= 0 && digits_[i] == 'f'; --i) digits_[i] = '0';
    if (i < 0) {  // one digit more: 1 and zeros
      digits_[size_++] = '0';
      digits_[0] = '1';
    } else {
      digits_[i] = digits_[i] == '9' ? 'a' : static_cast<char>(digits_[i] + 1);
    }
  }

 private:
  char digits_[8] = {'0'};  // the ROM's 8000 addresses need four of them
  int size_ = 1;
};

// What follows a cell's text: a comma unless it is the last cell, the
// separator, the address and the line end; at most 6 + 8 + 8 characters.
char* putLineTail(char* p, bool isLast, const HexAddress& address) {
  if (isLast) {
    std::memcpy(p, " \t\t--", 5);
    p += 5;
  } else {
    std::memcpy(p, ", \t\t--", 6);
    p += 6;
  }
  p = address.put(p);
  *p++ = '\n';
  return p;
}

void writeCellLine(LineBlock& block, const CodeImage& image, int32_t index,
                   bool isLast, const HexAddress& address) {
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
    HexAddress address;
    for (int32_t i = 0; i <= last; ++i, address.next()) {
      writeCellLine(block, image, i, i == last, address);
    }
  }
  rom.write("\t);\n");
}

}  // namespace zarn
