// The target ROM while it is built: numbered cells, each the VHDL text of
// one 16-bit ROM word, and `here`, the next free cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace zarn {

// X"hhhh": four lowercase hex digits of the low 16 bits of value.
std::string formatNumberCell(int32_t value);

class CodeImage {
 public:
  static constexpr int32_t kCapacity = 8000;  // the ROM's words

  explicit CodeImage(Console& console);

  void emit(std::string_view text);
  void emitNumber(int32_t value);
  int32_t here() const { return static_cast<int32_t>(cells_.size()); }
  // Overwrites cell index with the number cell of value. An index outside
  // the cells appended so far names no cell and is ignored.
  void patch(int32_t value, int32_t index);
  // The view lasts until the next append or patch.
  std::string_view cell(int32_t index) const {
    return std::string_view(texts_).substr(cells_[index].offset,
                                           cells_[index].size);
  }
  // True once an append found the ROM full; the image is then incomplete.
  bool overflowed() const { return overflowed_; }

 private:
  bool roomForCell();
  void append(std::string_view text);

  // The texts of all cells lie one after another in texts_: a cell costs
  // its characters and two words, not a string object of its own.
  struct Cell {
    size_t offset;  // texts of any length: header texts have no limit
    size_t size;
  };

  Console& console_;
  std::vector<Cell> cells_;
  std::string texts_;
  bool overflowed_ = false;
};

}  // namespace zarn
