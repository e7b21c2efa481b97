#include "image/code_image.h"

namespace zarn {

namespace {

// FNV-1a: texts are short, and a few dozen distinct ones are hashed.
size_t hashText(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (char ch : text) {
    h ^= static_cast<unsigned char>(ch);
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h ^ (h >> 32));
}

}  // namespace

CodeImage::CodeImage(Console& console) : console_(console), slots_(64, 0) {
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

// The index of text in texts_, added when new. The slots stay at most half
// full; there are never more texts than cells, so the index fits a cell.
uint32_t CodeImage::textNumber(std::string_view text) {
  size_t mask = slots_.size() - 1;
  size_t i = hashText(text) & mask;
  for (; slots_[i] != 0; i = (i + 1) & mask) {
    if (texts_[slots_[i] - 1] == text) return slots_[i] - 1;
  }
  texts_.emplace_back(text);
  auto number = static_cast<uint32_t>(texts_.size() - 1);
  slots_[i] = number + 1;
  if (2 * texts_.size() > slots_.size()) {
    std::vector<uint32_t> bigger(2 * slots_.size(), 0);
    mask = bigger.size() - 1;
    for (uint32_t s : slots_) {
      if (s == 0) continue;
      size_t j = hashText(texts_[s - 1]) & mask;
      while (bigger[j] != 0) j = (j + 1) & mask;
      bigger[j] = s;
    }
    slots_.swap(bigger);
  }
  return number;
}

void CodeImage::emit(std::string_view text) {
  if (roomForCell()) cells_.push_back(textNumber(text));
}

void CodeImage::emitNumber(int32_t value) {
  if (roomForCell()) cells_.push_back(kNumberTag | static_cast<uint16_t>(value));
}

void CodeImage::patch(int32_t value, int32_t index) {
  if (index < 0 || index >= here()) return;
  cells_[index] = kNumberTag | static_cast<uint16_t>(value);
}

}  // namespace zarn
