#include "sim/timed_lines.h"

#include <optional>
#include <vector>

namespace zarn {

namespace {

// The largest cycle: that of a VHDL natural, which the testbench reads.
constexpr uint64_t kMaxCycle = 2147483647;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of a line up to its comment.
void splitWords(std::string_view line, std::vector<std::string_view>* words) {
  words->clear();
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size() || line[at] == '#') return;
    size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    words->push_back(line.substr(at, end - at));
    at = end;
  }
}

std::optional<uint64_t> cycleOf(std::string_view word) {
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > kMaxCycle) return std::nullopt;
  }
  return value;
}

}  // namespace

bool readTimedLines(std::string_view text, uint64_t first, const TakeTimedLine& take,
                    uint32_t* badLine) {
  uint32_t number = 0;
  uint64_t last = first;
  std::vector<std::string_view> words;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    splitWords(text.substr(at, end - at), &words);
    at = end + 1;
    ++number;
    if (words.empty()) continue;
    std::optional<uint64_t> cycle = cycleOf(words[0]);
    if (!cycle || *cycle < last || !take(*cycle, std::span(words).subspan(1))) {
      *badLine = number;
      return false;
    }
    last = *cycle;
  }
  return true;
}

}  // namespace zarn
