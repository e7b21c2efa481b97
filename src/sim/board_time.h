// The time on the board: a count of clocks at the board's clock frequency.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/processor.h"

namespace zarn {

// "48MHz", "12 MHz", "32768Hz", "1.5GHz", "100kHz": a positive number and
// a unit, in Hz; none for anything else.
std::optional<double> parseFrequency(std::string_view text);

// clocks / hz in seconds with six decimals, rounded to the nearest
// microsecond: "1.000000 s". Exact for hz of 1 or more and the clocks of
// any run (below 2^53 microseconds).
std::string boardTime(uint64_t clocks, double hz);

// An output value as a run shows it: "14", or "0.000036 s  14" at the
// time it is written on the board with a clock of hz.
std::string outputText(const Output& v, std::optional<double> hz);

}  // namespace zarn
