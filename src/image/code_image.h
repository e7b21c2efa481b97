// The target ROM while it is built: numbered cells, each the VHDL text of
// one 16-bit ROM word, and `here`, the next free cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/hash.h"
#include "common/hash_index.h"
#include "common/limits.h"
#include "common/reporter.h"
#include "image/instruction_set.h"

namespace zarn {


class CodeImage {
 public:
  explicit CodeImage(Reporter& report);

  // Every append comes through these two and emitNumber, which each ask
  // for room first: the ROM holds kRomCells words, and an append beyond
  // them stores nothing; the first one is reported, at the word that made
  // it.
  void emit(std::string_view text);
  // One of the instructions that the compiler appends on its own (their
  // entries in the table are compiled): a fixed text, never looked up.
  void emit(Instruction instruction);
  // The number cell X"hhhh" of the low 16 bits of value.
  void emitNumber(int32_t value);
  int32_t here() const { return static_cast<int32_t>(cells_.size()); }
  // Overwrites cell index, which lies in 0 to here - 1, with the number
  // cell of value.
  void patch(int32_t value, int32_t index);
  // A cell is a number cell or holds a text; index lies in 0 to here - 1.
  bool isNumber(int32_t index) const {
    return (cells_[index] & kNumberTag) != 0;
  }
  uint16_t number(int32_t index) const {
    return static_cast<uint16_t>(cells_[index]);
  }
  std::string_view text(int32_t index) const { return texts_[cells_[index]]; }
  // True once an append found the ROM full; the image is then incomplete.
  bool overflowed() const { return overflowed_; }

 private:
  bool roomForCell();
  uint32_t textNumber(std::string_view text);

  // A cell is one word: a number cell is the tag and its 16 bits, any other
  // cell the index of its text in texts_. A program uses a few dozen texts
  // thousands of times, so each is kept once.
  static constexpr uint32_t kNumberTag = 0x80000000u;
  Reporter& report_;
  std::vector<uint32_t> cells_;
  std::vector<std::string> texts_;
  // The texts by hash; texts of one hash are told apart by their bytes.
  HashIndex textIndex_;
  // The number of each compiled instruction's text, by its code.
  std::array<uint32_t, kInstructionCodes> instructionTexts_{};
  bool overflowed_ = false;
};

}  // namespace zarn
