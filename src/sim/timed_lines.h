// The lines of a file of inputs over time, a stimuli file or a timed
// serial file, as the testbench reads them: "<cycle> <word> ...", the
// cycle in decimal up to 2147483647 (a VHDL natural), after blanks if
// any, with blanks between the words and a comment from a word that
// begins with # after them; cycles do not go down from line to line.
// Empty lines, lines of blanks and lines whose first character other than
// a blank is # are skipped. A blank is a space, a tab or a CR.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace zarn {

// What a line holds after its cycle; false when it is not what the file wants.
using TakeTimedLine = std::function<bool(uint64_t cycle, std::span<const std::string_view> words)>;

// Each line not skipped, in the file's order, to take, with cycles from
// first on; false with the number (from 1) of the first line that is none
// of the above, or that take refuses.
bool readTimedLines(std::string_view text, uint64_t first, const TakeTimedLine& take,
                    uint32_t* badLine);

}  // namespace zarn
