/*
 * Turns serial input text into bytes with cycles, appended to the caller's list: raw text at cycle
 * 0, timed text line by line through readTimedLines.
 */
#include "sim/serial_input.h"

#include <optional>

#include "sim/timed_lines.h"

namespace zarn {

namespace {

std::optional<uint8_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

void appendRawBytes(std::string_view text, std::vector<SerialInput>* bytes) {
  for (char c : text) bytes->push_back({0, static_cast<uint8_t>(c)});
}

bool appendTimedBytes(std::string_view text, std::vector<SerialInput>* bytes, uint32_t* badLine) {
  std::vector<uint8_t> line;
  auto take = [&](uint64_t cycle, std::span<const std::string_view> words) {
    line.clear();
    for (std::string_view w : words) {
      if (w.size() != 2) return false;
      std::optional<uint8_t> high = hexDigit(w[0]), low = hexDigit(w[1]);
      if (!high || !low) return false;
      // The first digit is the high half: 6 and 8 give 0x60 | 0x08 = 0x68.
      line.push_back(static_cast<uint8_t>(*high << 4 | *low));
    }
    // Bytes go in only after the whole line has parsed, so a bad line adds none of its own; those
    // of earlier lines stay.
    for (uint8_t b : line) bytes->push_back({cycle, b});
    return !line.empty();
  };
  return readTimedLines(text, bytes->empty() ? 0 : bytes->back().cycle, take, badLine);
}

}  // namespace zarn
