#include "image/code_image.h"

namespace zarn {

std::string formatNumberCell(int32_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto v = static_cast<uint16_t>(value);
  std::string cell = "X\"0000\"";
  for (int i = 5; i >= 2; --i, v >>= 4) cell[i] = kHex[v & 0xf];
  return cell;
}

CodeImage::CodeImage(Console& console) : console_(console) {
  cells_.reserve(kCapacity);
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

void CodeImage::emit(std::string_view text) {
  if (roomForCell()) cells_.emplace_back(text);
}

void CodeImage::emitNumber(int32_t value) {
  if (roomForCell()) cells_.push_back(formatNumberCell(value));
}

void CodeImage::patch(int32_t value, int32_t index) {
  if (index >= 0 && index < here()) cells_[index] = formatNumberCell(value);
}

}  // namespace zarn
