#include "output/rom_writer.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace zarn {

namespace {

// Between a cell (and its comma) and its address.
constexpr std::string_view kSeparator = " \t\t--";

// ROM lines are put together in a block of many lines, which goes to the
// writer whenever the next line might not fit.
class RomLines {
 public:
  explicit RomLines(TextWriter& rom) : rom_(rom) {}
  ~RomLines() { rom_.write(std::string_view(block_, used_)); }

  // A tab, the cell's text, a comma unless it is the last cell, the
  // separator, the address comment in lowercase hex without leading zeros,
  // and the line end.
  void add(std::string_view cell, bool isLast, int32_t address) {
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
    if (!isLast) block_[used_++] = ',';
    std::memcpy(block_ + used_, kSeparator.data(), kSeparator.size());
    used_ += kSeparator.size();
    appendHex(static_cast<uint32_t>(address));
    block_[used_++] = '\n';
  }

 private:
  void appendHex(uint32_t v) {
    static constexpr char kHex[] = "0123456789abcdef";
    int digits = v == 0 ? 1 : (std::bit_width(v) + 3) / 4;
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
