// A stimuli file: the input bits over time. Each line holds a cycle and
// four bits b3 b2 b1 b0, "120 0001", after blanks if any, with a blank
// between them; after the bits come blanks and a comment that begins with
// #, if anything. From that cycle on the inputs hold those bits; cycles do
// not go down from line to line. Empty lines, lines of blanks and lines
// whose first character other than a blank is # are skipped. A blank is a
// space, a tab or a CR.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn {

struct Stimulus {
  uint64_t cycle;
  uint8_t bits;
};

// The changes in the file's order; false with the number (from 1) of the
// first line that is none of the above.
bool parseStimuli(std::string_view text, std::vector<Stimulus>* changes, uint32_t* badLine);

}  // namespace zarn
