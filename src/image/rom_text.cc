/*
 * Writes a 16-bit word as the seven characters of a number cell and reads it back, and cuts a
 * cell's text out of a ROM line by matching the address comment at its end. The line reader does
 * not judge what the cell holds, so a name passes as well as a number.
 */
#include "image/rom_text.h"

#include "common/hex.h"

namespace zarn {

NumberCell formatNumberCell(uint16_t value) {
  NumberCell cell{{'X', '"', 0, 0, 0, 0, '"'}};
  putHex4(cell.bytes + 2, value);
  return cell;
}

std::optional<uint16_t> readNumberCell(std::string_view text) {
  if (text.size() != 7 || (text[0] != 'X' && text[0] != 'x') || text[1] != '"' ||
      text[6] != '"') {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (size_t i = 2; i < 6; ++i) {
    int d = hexDigit(text[i]);
    if (d < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return static_cast<uint16_t>(value);
}

std::optional<std::string_view> readCellLine(std::string_view line, uint32_t address) {
  char digits[8];
  std::string_view number(digits, static_cast<size_t>(putHex(digits, address) - digits));
  size_t tail = kAddressComment.size() + number.size();
  // The 1 is the leading tab; this length test keeps both substr calls below in range.
  if (line.size() < 1 + tail || line[0] != kCellLineStart) return std::nullopt;
  std::string_view end = line.substr(line.size() - tail);
  if (!end.starts_with(kAddressComment) || end.substr(kAddressComment.size()) != number) {
    return std::nullopt;
  }
  std::string_view text = line.substr(1, line.size() - 1 - tail);
  if (text.ends_with(',')) text.remove_suffix(1);
  return text;
}

}  // namespace zarn
