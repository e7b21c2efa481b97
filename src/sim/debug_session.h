// zarn-sim --debug: the program runs under commands read a line at a time,
// stopping at breakpoints, stepping by instruction or by source line, and
// showing the stacks. Everything the session prints goes to one sink.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/serial_input.h"
#include "sim/sim_program.h"
#include "sim/stimuli.h"

namespace zarn {

// Where text goes, as it comes.
using Sink = std::function<void(std::string_view)>;

inline constexpr char kDebugPrompt[] = "(zarn-sim) ";

// The lines the session reads: none at the end of the input. At a terminal
// the session shows a prompt before each, unless the reader shows it.
// interrupted, where set, says whether Ctrl-C asked a run to stop: it is
// asked between slices of a run.
struct DebugConsole {
  std::function<std::optional<std::string>()> readLine;
  bool terminal = false;
  bool promptShown = false;  // by readLine
  std::function<bool()> interrupted;
};

struct DebugSettings {
  uint64_t maxCycles = 1000000;
  bool clocks = false;              // the closing line counts the clocks
  std::optional<double> clockHz;    // output values with their times
  std::vector<Stimulus> changes;    // until an input command
  // The bytes that the serial port receives, at their cycles: inputs of
  // the run as the stimuli are, so that a run again gives the same bytes.
  std::vector<SerialInput> serial;
};

// Runs the session to quit or the end of its input. Returns the exit
// status: 1 when the program faulted or did not halt within maxCycles,
// else 0.
int runDebugSession(const SimProgram& program, const DebugSettings& settings,
                    const DebugConsole& console, const Sink& out);

}  // namespace zarn
