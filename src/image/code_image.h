// The target ROM while it is built: numbered cells, each the VHDL text of
// one 16-bit ROM word, and `here`, the next free cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace zarn {

class CodeImage {
 public:
  static constexpr int32_t kCapacity = 8000;  // the ROM's words

  explicit CodeImage(Console& console);

  void emit(std::string_view text);
  // The number cell X"hhhh" of the low 16 bits of value.
  void emitNumber(int32_t value);
  int32_t here() const { return static_cast<int32_t>(cells_.size()); }
  // Overwrites cell index with the number cell of value. An index outside
  // the cells appended so far names no cell and is ignored.
  void patch(int32_t value, int32_t index);
  // A cell is a number cell or holds a text; index lies in 0 to here - 1.
  bool isNumber(int32_t index) const { return (cells_[index] & kNumberTag) != 0; }
  uint16_t number(int32_t index) const {
    return static_cast<uint16_t>(cells_[index]);
  }
  std::string_view text(int32_t index) const { return texts_[cells_[index]]; }
  // True once an append found the ROM full; the image is then incomplete.
  bool overflowed() const { return overflowed_; }

 private:
  bool roomForCell();
  uint32_t textNumber(std::string_view text);
  void growSlots();

  // A cell is one word: a number cell is the tag and its 16 bits, any other
  // cell the index of its text in texts_. A program uses a few dozen texts
  // thousands of times, so each is kept once, found by its hash.
  static constexpr uint32_t kNumberTag = 0x80000000u;
  Console& console_;
  std::vector<uint32_t> cells_;
  std::vector<std::string> texts_;
  struct Slot {
    uint64_t head = 0;    // the text's first eight bytes, packed
    uint32_t number = 0;  // its index in texts_ + 1; 0: an empty slot
  };
  std::vector<Slot> slots_;
  bool overflowed_ = false;
};

}  // namespace zarn
