// The bytes that a run's serial port receives, as the run's inputs: each
// with the cycle from whose first clock it goes to the receive line (after
// the bytes before it). A file of raw bytes (--serial-in) gives cycle 0 to
// each: they arrive one after another from the start. A timed file
// (--serial-at) has lines "<cycle> <byte> ...", each byte two hexadecimal
// digits, "1200 68 69 0d", with blanks between them and a comment from #
// after them; cycles do not go down from line to line; empty lines and
// lines whose first character other than a blank is # are skipped, as in
// a stimuli file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn {

struct SerialInput {
  uint64_t cycle;
  uint8_t byte;
};

// Appends every byte of text at cycle 0.
void appendRawBytes(std::string_view text, std::vector<SerialInput>* bytes);

// Appends the bytes of a timed file in its order; false with the number
// (from 1) of the first line that is none of the above.
bool appendTimedBytes(std::string_view text, std::vector<SerialInput>* bytes, uint32_t* badLine);

}  // namespace zarn
