#include "sim/stimuli.h"

namespace zarn {

namespace {

// The largest cycle: that of a VHDL natural, which the testbench reads.
constexpr uint64_t kMaxCycle = 2147483647;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void skipBlanks(std::string_view line, size_t* at) {
  while (*at < line.size() && isBlank(line[*at])) ++*at;
}

// One line that sets the inputs, or is skipped (*skip); false when it is
// neither.
bool parseLine(std::string_view line, Stimulus* s, bool* skip) {
  size_t at = 0;
  skipBlanks(line, &at);
  *skip = at == line.size() || line[at] == '#';
  if (*skip) return true;
  uint64_t cycle = 0;
  size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
    cycle = cycle * 10 + static_cast<uint64_t>(line[at++] - '0');
    if (cycle > kMaxCycle) return false;
  }
  if (at == digits || at == line.size() || !isBlank(line[at])) return false;
  skipBlanks(line, &at);
  uint8_t bits = 0;
  for (int i = 0; i < 4; ++i, ++at) {
    if (at == line.size() || (line[at] != '0' && line[at] != '1')) return false;
    bits = static_cast<uint8_t>(bits << 1 | (line[at] - '0'));
  }
  if (at < line.size() && !isBlank(line[at])) return false;
  skipBlanks(line, &at);
  if (at < line.size() && line[at] != '#') return false;
  *s = {cycle, bits};
  return true;
}

}  // namespace

bool parseStimuli(std::string_view text, std::vector<Stimulus>* changes, uint32_t* badLine) {
  changes->clear();
  uint32_t number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    Stimulus s{};
    bool skip = false;
    if (!parseLine(line, &s, &skip) ||
        (!skip && !changes->empty() && s.cycle < changes->back().cycle)) {
      *badLine = number;
      return false;
    }
    if (!skip) changes->push_back(s);
  }
  return true;
}

}  // namespace zarn
