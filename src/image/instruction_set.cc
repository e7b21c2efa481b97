#include "image/instruction_set.h"

#include <array>

#include "common/letter_case.h"

namespace zarn {

namespace {

// The entry of each code, 0 for a word that is no instruction; entries are
// numbered from 1.
constexpr std::array<uint8_t, kInstructionCodes> kByCode = [] {
  std::array<uint8_t, kInstructionCodes> by{};
  for (size_t i = 0; i < kInstructionTable.size(); ++i) {
    by[wordOf(kInstructionTable[i].code)] = static_cast<uint8_t>(i + 1);
  }
  return by;
}();

}  // namespace

std::span<const InstructionInfo> instructionSet() { return kInstructionTable; }

const InstructionInfo* findInstruction(std::string_view name) {
  for (const InstructionInfo& i : kInstructionTable) {
    if (sameName(i.name, name)) return &i;
  }
  return nullptr;
}

const InstructionInfo* instructionOf(uint16_t code) {
  if (code >= kByCode.size() || kByCode[code] == 0) return nullptr;
  return &kInstructionTable[kByCode[code] - 1];
}

}  // namespace zarn
