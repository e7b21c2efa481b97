#include "image/code_image.h"

#include <cassert>

#include "image/instruction_set.h"

namespace zarn {

CodeImage::CodeImage(Reporter& report) : report_(report) {
  cells_.reserve(kRomCells);
  for (const InstructionInfo& i : instructionSet()) {
    if (i.compiled) instructionTexts_[i.word()] = textNumber(i.name);
  }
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
  textIndex_.makeRoom(texts_.size());
  size_t slot = textIndex_.find(hash, [&](uint32_t number) { return texts_[number] == text; });
  if (!textIndex_.isEmpty(slot)) return textIndex_.number(slot);
  auto number = static_cast<uint32_t>(texts_.size());
  texts_.emplace_back(text);
  textIndex_.put(slot, hash, number);
  return number;
}

void CodeImage::emit(std::string_view text) {
  if (roomForCell()) cells_.push_back(textNumber(text));
}

void CodeImage::emit(Instruction instruction) {
  assert(infoOf(instruction).compiled);
  if (roomForCell()) cells_.push_back(instructionTexts_[wordOf(instruction)]);
}

void CodeImage::emitNumber(int32_t value) {
  if (roomForCell()) cells_.push_back(kNumberTag | static_cast<uint16_t>(value));
}

void CodeImage::patch(int32_t value, int32_t index) {
  assert(index >= 0 && index < here());
  cells_[index] = kNumberTag | static_cast<uint16_t>(value);
}

}  // namespace zarn
