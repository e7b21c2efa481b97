#include "sim/stimuli.h"

#include "sim/timed_lines.h"

namespace zarn {

bool parseStimuli(std::string_view text, std::vector<Stimulus>* changes, uint32_t* badLine) {
  changes->clear();
  auto take = [&](uint64_t cycle, std::span<const std::string_view> words) {
    if (words.size() != 1 || words[0].size() != 4) return false;
    uint8_t bits = 0;
    for (char c : words[0]) {
      if (c != '0' && c != '1') return false;
      bits = static_cast<uint8_t>(bits << 1 | (c - '0'));
    }
    changes->push_back({cycle, bits});
    return true;
  };
  return readTimedLines(text, 0, take, badLine);
}

}  // namespace zarn
