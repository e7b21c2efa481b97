/*
 * Replays a run from its checkpoints so that a debugger can stand at, or search, cycles already
 * passed. runTo, lastBreak and walkBack share one loop: arrive brings inputs, serial bytes and
 * checkpoints up to date for the present cycle, then the processor moves on, no further than
 * sliceEnd when it runs at full speed. arrive must have been called at cycle 0 before any of them,
 * since restoreBefore needs at least one checkpoint.
 */
#include "sim/run_history.h"

#include <algorithm>

namespace zarn {

namespace {

// The bits of the last change at or before cycle c, if any.
std::optional<uint8_t> lastAt(const std::vector<Stimulus>& changes, uint64_t c) {
  // Of several changes at one cycle the last in the list wins: with changes at 5, 5 and 9, cycle 7
  // gets the bits of the second.
  auto after = std::upper_bound(changes.begin(), changes.end(), c,
                                [](uint64_t cycle, const Stimulus& s) { return cycle < s.cycle; });
  if (after == changes.begin()) return std::nullopt;
  return std::prev(after)->bits;
}

// The cycle of the first change after cycle c, or none.
std::optional<uint64_t> firstAfter(const std::vector<Stimulus>& changes, uint64_t c) {
  auto after = std::upper_bound(changes.begin(), changes.end(), c,
                                [](uint64_t cycle, const Stimulus& s) { return cycle < s.cycle; });
  if (after == changes.end()) return std::nullopt;
  return after->cycle;
}

}  // namespace

uint8_t RunHistory::inputsAt(uint64_t c) const {
  if (!commands_.empty() && commands_.front().cycle <= c) return *lastAt(commands_, c);
  return lastAt(stimuli_, c).value_or(0);
}

uint64_t RunHistory::sliceEnd(uint64_t c, uint64_t until) const {
  // The boundary lies strictly after c, even when c is on one: 524288 gives 1048576, so a slice is
  // not empty while c is below until.
  uint64_t end = std::min(until, (c / kInterval + 1) * kInterval);
  bool commanded = !commands_.empty() && commands_.front().cycle <= c;
  std::optional<uint64_t> change = firstAfter(commanded ? commands_ : stimuli_, c);
  if (change) end = std::min(end, *change);
  if (!commanded && !commands_.empty()) end = std::min(end, commands_.front().cycle);
  auto byte = std::upper_bound(serial_.begin(), serial_.end(), c,
                               [](uint64_t cycle, const SerialInput& b) { return cycle < b.cycle; });
  if (byte != serial_.end()) end = std::min(end, byte->cycle);
  return end;
}

void RunHistory::arrive(Processor& p) {
  p.setInputs(inputsAt(p.cycle()));
  while (nextByte_ < serial_.size() && serial_[nextByte_].cycle <= p.cycle()) {
    p.receive(serial_[nextByte_++].byte);
  }
  // The count is compared so that a replay does not store checkpoints again: with three held,
  // cycle 2 * kInterval adds nothing and 3 * kInterval adds the fourth.
  if (p.cycle() % kInterval == 0 && p.cycle() / kInterval == checkpoints_.size()) {
    checkpoints_.push_back(p.state());
  }
}

void RunHistory::setInput(uint64_t c, uint8_t bits) {
  while (!commands_.empty() && commands_.back().cycle > c) commands_.pop_back();
  commands_.push_back({c, bits});
  // Checkpoints up to and including c stay: c = 600000 keeps those at 0 and 524288. One exactly at
  // c may hold the old inputs, but arrive sets them anew after a restore.
  size_t keep = static_cast<size_t>(c / kInterval + 1);
  if (checkpoints_.size() > keep) checkpoints_.resize(keep);
}

void RunHistory::restoreBefore(Processor& p, uint64_t c) {
  size_t k = std::min(static_cast<size_t>(c / kInterval), checkpoints_.size() - 1);
  p.restore(checkpoints_[k]);
  // The checkpoint holds the bytes of its cycle and those before it.
  auto after = std::upper_bound(serial_.begin(), serial_.end(), p.cycle(),
                                [](uint64_t cycle, const SerialInput& b) { return cycle < b.cycle; });
  nextByte_ = static_cast<size_t>(after - serial_.begin());
}

bool RunHistory::runTo(Processor& p, uint64_t c) {
  while (p.cycle() < c) {
    arrive(p);
    Stop stop = p.run(sliceEnd(p.cycle(), c));
    // The step carries out the instruction at the breakpoint, so that the loop gets past it.
    if (stop == Stop::Breakpoint) stop = p.step();
    p.outputs().clear();
    if (stop == Stop::Halted || stop == Stop::Faulted) return false;
  }
  arrive(p);
  return true;
}

void RunHistory::goTo(Processor& p, uint64_t c) {
  restoreBefore(p, c);
  runTo(p, c);
}

// Both go back over the run a piece at a time, each piece from a
// checkpoint to where the piece after it begins.
std::optional<uint64_t> RunHistory::lastBreak(Processor& p, uint64_t now) {
  for (uint64_t end = now, from = 0; end > 0; end = from) {
    // Taking end - 1 picks the piece before a boundary: from now = 1200000 the pieces begin at
    // 1048576, 524288 and 0.
    restoreBefore(p, end - 1);
    from = p.cycle();
    std::optional<uint64_t> last;
    while (p.cycle() < end) {
      arrive(p);
      Stop stop = p.run(sliceEnd(p.cycle(), end));
      if (stop == Stop::Breakpoint) {
        last = p.cycle();
        stop = p.step();
      }
      p.outputs().clear();
      if (stop == Stop::Halted || stop == Stop::Faulted) break;
    }
    if (last) return last;
  }
  return std::nullopt;
}

std::optional<uint64_t> RunHistory::walkBack(Processor& p, uint64_t now, const Visit& visit) {
  for (uint64_t end = now, from = 0; end > 0; end = from) {
    restoreBefore(p, end - 1);
    from = p.cycle();
    cells_.clear();
    while (p.cycle() < end) {
      arrive(p);
      cells_.push_back(p.pc());
      Stop stop = p.step();
      p.outputs().clear();
      if (stop == Stop::Halted || stop == Stop::Faulted) break;
    }
    // The cells were gathered forwards, one a cycle, so index i belongs to cycle from + i;
    // counting down visits the newest first.
    for (size_t i = cells_.size(); i-- > 0;) {
      std::optional<uint64_t> stop = visit(from + i, cells_[i]);
      if (stop) return stop;
    }
  }
  return std::nullopt;
}

size_t RunHistory::bytes() const {
  size_t memories = 0;
  for (const ProcessorState& s : checkpoints_) memories += s.memory.capacity() * sizeof(uint16_t);
  return (stimuli_.capacity() + commands_.capacity()) * sizeof(Stimulus) +
         serial_.capacity() * sizeof(SerialInput) +
         checkpoints_.capacity() * sizeof(ProcessorState) + memories +
         cells_.capacity() * sizeof(uint16_t);
}

}  // namespace zarn
