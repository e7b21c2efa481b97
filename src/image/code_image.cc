#include "image/code_image.h"

#include <cassert>

namespace zarn {

NumberCell formatNumberCell(uint16_t value) {
  constexpr char kHex[] = "0123456789abcdef";
  return {{'X', '"', kHex[value >> 12], kHex[(value >> 8) & 0xf],
           kHex[(value >> 4) & 0xf], kHex[value & 0xf], '"'}};
}

CodeImage::CodeImage(Reporter& report) : report_(report) {
  cells_.reserve(kRomCells);
}

bool CodeImage::roomForCell() {
  if (here() < kRomCells) return true;
  if (!overflowed_) {
    overflowed_ = true;
    report_.report(MessageKind::TooLarge);
  }
  return false;
}

void CodeImage::emit(std::string_view text) {
  if (!roomForCell()) return;
  auto known = textIndex_.find(text);
  if (known != textIndex_.end()) {
    cells_.push_back(known->second);
    return;
  }
  auto number = static_cast<uint32_t>(texts_.size());
  textIndex_.emplace(texts_.emplace_back(text), number);
  cells_.push_back(number);
}

void CodeImage::emitNumber(int32_t value) {
  if (roomForCell()) cells_.push_back(kNumberTag | static_cast<uint16_t>(value));
}

void CodeImage::patch(int32_t value, int32_t index) {
  assert(index >= 0 && index < here());
  cells_[index] = kNumberTag | static_cast<uint16_t>(value);
}

}  // namespace zarn
