// The history of a run under the debugger, so that it can go back: the
// inputs the run was given (the stimuli, then the input commands at their
// cycles, and the bytes that the serial port receives at theirs) and a
// checkpoint of the processor at every kInterval-th cycle.
// Any earlier cycle is reached again by running forward from the
// checkpoint before it with the same inputs; the processor is exact, so
// the run is the same every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/processor.h"
#include "sim/serial_input.h"
#include "sim/stimuli.h"

namespace zarn {

class RunHistory {
 public:
  // A reverse step reruns at most this many instructions, 1.7 ms at the
  // processor's full speed, and each holds 0.8 KB of checkpoint (the data
  // memory's 256 words among it).
  static constexpr uint64_t kInterval = uint64_t{1} << 19;

  explicit RunHistory(std::vector<Stimulus> stimuli, std::vector<SerialInput> serial = {})
      : stimuli_(std::move(stimuli)), serial_(std::move(serial)) {}

  // The input bits before the instruction of cycle c: the stimuli until the
  // first input command, from then on the commands.
  uint8_t inputsAt(uint64_t c) const;
  // The first cycle after c at which the inputs may change or a checkpoint
  // is due, no later than until: a run at full speed stops there.
  uint64_t sliceEnd(uint64_t c, uint64_t until) const;
  // Sets p's inputs for its cycle, gives its serial port the bytes whose
  // cycle has come, and keeps a checkpoint when one is due.
  void arrive(Processor& p);
  // An input command before the instruction of cycle c. Given in the past,
  // it sends the run a new way: what the history held after c is dropped.
  void setInput(uint64_t c, uint8_t bits);

  // Puts p at cycle c, one that the run has reached; the outputs on the way
  // are dropped.
  void goTo(Processor& p, uint64_t c);
  // The last cycle before now at which p stood at one of its breakpoints,
  // and none; p is left anywhere.
  std::optional<uint64_t> lastBreak(Processor& p, uint64_t now);
  // The cycles before now, newest first, each with the cell of its
  // instruction, until visit names a cycle to stop at; none when it named
  // none down to cycle 0. p is left anywhere.
  using Visit = std::function<std::optional<uint64_t>(uint64_t cycle, uint16_t cell)>;
  std::optional<uint64_t> walkBack(Processor& p, uint64_t now, const Visit& visit);

  // The memory the history holds, in bytes.
  size_t bytes() const;
  // The serial bytes given to the processor where it stands.
  size_t serialFed() const { return nextByte_; }

 private:
  // p at the checkpoint at or before cycle c.
  void restoreBefore(Processor& p, uint64_t c);
  // Runs p at full speed to cycle c, over its breakpoints; false when it
  // ended before.
  bool runTo(Processor& p, uint64_t c);

  std::vector<Stimulus> stimuli_;
  std::vector<Stimulus> commands_;
  std::vector<SerialInput> serial_;  // by cycle
  size_t nextByte_ = 0;              // the first not given yet
  std::vector<ProcessorState> checkpoints_;  // checkpoint k at cycle k * kInterval
  std::vector<uint16_t> cells_;              // one piece of the run, for walkBack
};

}  // namespace zarn
