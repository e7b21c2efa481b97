// The moves back in time: each finds a cycle of the run before the one
// where it stands, the mirror of its forward move, from the history, and
// puts the run there. A breakpoint met on the way back stops a move there,
// as it stops the forward one; a move that finds nothing stops at cycle 0.
#include "sim/debug_session.h"

namespace zarn {

Moved Session::backTo(std::optional<uint64_t> cycle, bool atBreak) {
  history_.goTo(p_, cycle.value_or(0));
  ending_ = Ending::None;
  return atBreak ? Moved::Breakpoint : Moved::Ran;
}

// One instruction back: the cycle before.
Moved Session::reverseStep() {
  if (p_.cycle() == 0) return Moved::AtStart;
  return backTo(p_.cycle() - 1, false);
}

// To the last breakpoint before.
Moved Session::reverseContinue() {
  if (p_.cycle() == 0) return Moved::AtStart;
  std::optional<uint64_t> at = history_.lastBreak(p_, p_.cycle());
  return backTo(at, at.has_value());
}

// To the CALL of the definition where the run stands: going back, a RET
// is the end of a call that the definition made, and the CALL that began
// that call is passed.
Moved Session::reverseFinish() {
  if (p_.cycle() == 0) return Moved::AtStart;
  int64_t calls = 0;
  bool atBreak = false;
  std::optional<uint64_t> at =
      history_.walkBack(p_, p_.cycle(), [&](uint64_t cycle, uint16_t cell) {
        std::optional<uint64_t> none;
        if (userBreak(cell)) {
          atBreak = true;
          return std::optional<uint64_t>(cycle);
        }
        uint16_t word = program_.words[cell];
        if (word == kRet) ++calls;
        if (word == kCall && calls-- == 0) return std::optional<uint64_t>(cycle);
        return none;
      });
  return backTo(at, atBreak);
}

// To the first instruction of the source line before, in the definition
// where the run stands, calls passed over; or to its CALL when it began
// on this line. Without source lines, one instruction or call back.
Moved Session::reverseNext() {
  if (p_.cycle() == 0) return Moved::AtStart;
  const SourcePlace* start = program_.placeOf(p_.pc());
  uint32_t from = start ? start->line : 0;
  bool anyPlace = !program_.lines.empty();
  int64_t calls = 0;  // ends of calls passed, whose CALL has not come
  bool atBreak = false;
  std::optional<uint64_t> before;  // the earliest cycle so far of the line before
  uint32_t beforeLine = 0;
  std::optional<uint64_t> at =
      history_.walkBack(p_, p_.cycle(), [&](uint64_t cycle, uint16_t cell) {
        uint16_t word = program_.words[cell];
        bool entry = word == kCall && calls == 0;  // the CALL of this definition
        if (word == kRet) ++calls;
        bool inner = word == kRet || (word == kCall && !entry && --calls > 0) ||
                     (word != kCall && calls > 0);
        if (!inner) {
          const SourcePlace* here = program_.placeOf(cell);
          if (before && (entry || (here && here->line != beforeLine))) return before;
          if (!before && (entry || !anyPlace)) return std::optional<uint64_t>(cycle);
          if (here && before) {
            before = cycle;  // on the line before's, or it would have ended
          } else if (here && here->line != from) {
            before = cycle;
            beforeLine = here->line;
          }
        }
        if (userBreak(cell)) {
          atBreak = true;
          return std::optional<uint64_t>(cycle);
        }
        return std::optional<uint64_t>();
      });
  if (!at) at = before;
  return backTo(at, atBreak);
}

}  // namespace zarn
