#include "image/code_image.h"

#include "image/packed_bytes.h"

namespace zarn {

namespace {

// The first eight bytes of a text (all of a short one) in one word; the
// texts of cells are nearly all that short.
uint64_t headOf(std::string_view text) {
  return packShort(text.data(), text.size() < 8 ? text.size() : 8);
}

size_t hashOf(uint64_t head, size_t size) { return mixWord(head ^ size); }

}  // namespace

CodeImage::CodeImage(Console& console) : console_(console), slots_(64) {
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
  uint64_t head = headOf(text);
  size_t mask = slots_.size() - 1;
  size_t i = hashOf(head, text.size()) & mask;
  for (; slots_[i].number != 0; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    const std::string& known = texts_[s.number - 1];
    if (s.head == head && known.size() == text.size() &&
        (text.size() <= 8 || known == text)) {
      return s.number - 1;
    }
  }
  texts_.emplace_back(text);
  auto number = static_cast<uint32_t>(texts_.size());
  slots_[i] = {head, number};
  if (2 * texts_.size() > slots_.size()) growSlots();
  return number - 1;
}

void CodeImage::growSlots() {
  std::vector<Slot> bigger(2 * slots_.size());
  size_t mask = bigger.size() - 1;
  for (const Slot& s : slots_) {
    if (s.number == 0) continue;
    size_t j = hashOf(s.head, texts_[s.number - 1].size()) & mask;
    while (bigger[j].number != 0) j = (j + 1) & mask;
    bigger[j] = s;
  }
  slots_.swap(bigger);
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
