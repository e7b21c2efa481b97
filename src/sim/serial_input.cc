#include "sim/serial_input.h"

#include <optional>

namespace zarn {

namespace {

// The largest cycle: that of a VHDL natural, which the testbench reads.
constexpr uint64_t kMaxCycle = 2147483647;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::optional<uint8_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// The words of a line up to its comment; false for a line that is not
// "<cycle> <byte>..." or skipped.
bool parseLine(std::string_view line, uint64_t* cycle, std::vector<uint8_t>* bytes) {
  bytes->clear();
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size() || line[at] == '#') break;
    size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  if (words.empty()) return true;  // skipped
  if (words.size() < 2) return false;
  uint64_t value = 0;
  for (char c : words[0]) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > kMaxCycle) return false;
  }
  *cycle = value;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i].size() != 2) return false;
    std::optional<uint8_t> high = hexDigit(words[i][0]), low = hexDigit(words[i][1]);
    if (!high || !low) return false;
    bytes->push_back(static_cast<uint8_t>(*high << 4 | *low));
  }
  return true;
}

}  // namespace

void appendRawBytes(std::string_view text, std::vector<SerialInput>* bytes) {
  for (char c : text) bytes->push_back({0, static_cast<uint8_t>(c)});
}

bool appendTimedBytes(std::string_view text, std::vector<SerialInput>* bytes, uint32_t* badLine) {
  uint32_t number = 0;
  uint64_t last = bytes->empty() ? 0 : bytes->back().cycle;
  std::vector<uint8_t> line;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    uint64_t cycle = 0;
    if (!parseLine(text.substr(at, end - at), &cycle, &line) ||
        (!line.empty() && cycle < last)) {
      *badLine = number;
      return false;
    }
    if (!line.empty()) last = cycle;
    for (uint8_t b : line) bytes->push_back({cycle, b});
    at = end + 1;
  }
  return true;
}

}  // namespace zarn
