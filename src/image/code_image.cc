#include "image/code_image.h"

#include <cassert>

#include "image/instruction_set.h"

namespace zarn {

NumberCell formatNumberCell(uint16_t value) {
  constexpr char kHex[] = "0123456789abcdef";
  return {{'X', '"', kHex[value >> 12], kHex[(value >> 8) & 0xf],
           kHex[(value >> 4) & 0xf], kHex[value & 0xf], '"'}};
}

CodeImage::CodeImage(Reporter& report) : report_(report) {
  cells_.reserve(kRomCells);
  // The compiled instructions of the set, in the order of Instruction: the
  // first texts are those numbers.
  for (const InstructionInfo& i : instructionSet()) {
    if (i.compiled) textNumber(i.name);
  }
  assert(texts_.size() == static_cast<size_t>(Instruction::Jb3Lo) + 1);
}

bool CodeImage::roomForCell() {
  if (here() < kRomCells) return true;
  if (!overflowed_) {
    overflowed_ = true;
    report_.report(MessageKind::TooLarge);
  }
  return false;
}

// The index of text in texts_, added when new.
uint32_t CodeImage::textNumber(std::string_view text) {
  auto hash = static_cast<uint32_t>(hashBytes(text, [](uint64_t x) { return x; }) >> 32);
  size_t mask = textSlots_.size() - 1;
  size_t i = hash & mask;
  for (; textSlots_[i] != 0; i = (i + 1) & mask) {
    uint64_t slot = textSlots_[i];
    auto number = static_cast<uint32_t>(slot) - 1;
    if (slot >> 32 == hash && texts_[number] == text) return number;
  }
  auto number = static_cast<uint32_t>(texts_.size());
  texts_.emplace_back(text);
  textSlots_[i] = uint64_t{hash} << 32 | (number + 1);
  if (2 * texts_.size() > textSlots_.size()) growTextSlots();
  return number;
}

void CodeImage::growTextSlots() {
  std::vector<uint64_t> bigger(2 * textSlots_.size(), 0);
  size_t mask = bigger.size() - 1;
  for (uint64_t slot : textSlots_) {
    if (slot == 0) continue;
    size_t i = (slot >> 32) & mask;
    while (bigger[i] != 0) i = (i + 1) & mask;
    bigger[i] = slot;
  }
  textSlots_.swap(bigger);
}

void CodeImage::emit(std::string_view text) {
  if (roomForCell()) cells_.push_back(textNumber(text));
}

void CodeImage::emit(Instruction instruction) {
  if (roomForCell()) cells_.push_back(static_cast<uint32_t>(instruction));
}

void CodeImage::emitNumber(int32_t value) {
  if (roomForCell()) cells_.push_back(kNumberTag | static_cast<uint16_t>(value));
}

void CodeImage::patch(int32_t value, int32_t index) {
  assert(index >= 0 && index < here());
  cells_[index] = kNumberTag | static_cast<uint16_t>(value);
}

}  // namespace zarn
