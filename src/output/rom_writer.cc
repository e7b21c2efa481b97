#include "output/rom_writer.h"

#include <cstring>
#include <string_view>

namespace zarn {

namespace {

constexpr std::string_view kSeparator = ", \t\t--";
constexpr std::string_view kLastSeparator = " \t\t--";

// ROM lines are put together in a block of many lines, which goes to the
// writer whenever the next line might not fit.
class RomLines {
 public:
  explicit RomLines(TextWriter& rom) : rom_(rom) {}
  ~RomLines() { rom_.write(std::string_view(block_, used_)); }

  // A tab, the cell's text, the separator, the address comment in
  // lowercase hex without leading zeros, and the line end.
  void add(std::string_view cell, bool isLast, int32_t address) {
    std::string_view separator = isLast ? kLastSeparator : kSeparator;
    if (cell.size() + 32 > sizeof block_ - used_) {
      rom_.write(std::string_view(block_, used_));
      used_ = 0;
    }
    if (cell.size() + 32 > sizeof block_) {
      rom_.write("\t");  // a text too long for any block goes on its own
      rom_.write(cell);
    } else {
      block_[used_++] = '\t';
      std::memcpy(block_ + used_, cell.data(), cell.size());
      used_ += cell.size();
    }
    std::memcpy(block_ + used_, separator.data(), separator.size());
    used_ += separator.size();
    appendHex(static_cast<uint32_t>(address));
    block_[used_++] = '\n';
  }

 private:
  void appendHex(uint32_t v) {
    static constexpr char kHex[] = "0123456789abcdef";
    int digits = 1;
    while (digits < 8 && (v >> (4 * digits)) != 0) ++digits;
    for (int i = digits - 1; i >= 0; --i) {
      block_[used_++] = kHex[(v >> (4 * i)) & 0xf];
    }
  }

  TextWriter& rom_;
  char block_[4096];
  size_t used_ = 0;
};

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
    RomLines lines(rom);
    for (int32_t i = 0; i <= last; ++i) lines.add(image.cell(i), i == last, i);
  }
  rom.write("\t);\n");
}

}  // namespace zarn
