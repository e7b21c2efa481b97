#include "image/code_image.h"

namespace zarn {

namespace {

constexpr size_t kNumberCellSize = 7;  // X"hhhh"

void writeNumberCell(char* cell, int32_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto v = static_cast<uint16_t>(value);
  cell[0] = 'X';
  cell[1] = cell[6] = '"';
  for (int i = 5; i >= 2; --i, v >>= 4) cell[i] = kHex[v & 0xf];
}

}  // namespace

std::string formatNumberCell(int32_t value) {
  std::string cell(kNumberCellSize, ' ');
  writeNumberCell(cell.data(), value);
  return cell;
}

CodeImage::CodeImage(Console& console) : console_(console) {
  cells_.reserve(kCapacity);
  texts_.reserve(8 * kCapacity);
}

// Every append comes through here: the ROM holds kCapacity words, and an
// append beyond them stores nothing and is reported once.
bool CodeImage::roomForCell() {
  if (here() < kCapacity) return true;
  if (!overflowed_) {
    overflowed_ = true;
    console_.framed("Program too large: ROM holds 8000 cells");
  }
  return false;
}

void CodeImage::append(std::string_view text) {
  cells_.push_back({texts_.size(), text.size()});
  texts_.append(text);
}

void CodeImage::emit(std::string_view text) {
  if (roomForCell()) append(text);
}

void CodeImage::emitNumber(int32_t value) {
  char cell[kNumberCellSize];
  writeNumberCell(cell, value);
  if (roomForCell()) append(std::string_view(cell, kNumberCellSize));
}

// A placeholder is a number cell, overwritten where it lies; any other
// cell gets its new text at the end of the texts.
void CodeImage::patch(int32_t value, int32_t index) {
  if (index < 0 || index >= here()) return;
  Cell& cell = cells_[index];
  if (cell.size != kNumberCellSize) {
    cell = {texts_.size(), kNumberCellSize};
    texts_.append(kNumberCellSize, ' ');
  }
  writeNumberCell(texts_.data() + cell.offset, value);
}

}  // namespace zarn
