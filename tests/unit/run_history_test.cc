// The history of a run under the debugger: which input bits hold at each
// cycle (the stimuli until the first input command, then the commands), an
// input given in the past dropping what came after it, where a run at full
// speed must stop, and a cycle reached again from a checkpoint with the
// same registers, stacks and inputs as the run that went there first.
#include "sim/run_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarn {
namespace {

TEST(RunHistory, InputsOfEachCycle) {
  RunHistory h({{0, 1}, {10, 2}, {20, 3}});
  h.setInput(15, 9);
  h.setInput(15, 8);  // the later of one cycle's
  h.setInput(30, 4);
  struct Row {
    uint64_t cycle;
    uint8_t bits;
  };
  for (Row r : std::vector<Row>{{0, 1}, {9, 1}, {10, 2}, {14, 2}, {15, 8}, {20, 8}, {29, 8}, {30, 4}, {99, 4}}) {
    EXPECT_EQ(h.inputsAt(r.cycle), r.bits) << "cycle " << r.cycle;
  }
  // Given back at cycle 12, an input drops the commands after it.
  h.setInput(12, 6);
  EXPECT_EQ(h.inputsAt(11), 2);
  EXPECT_EQ(h.inputsAt(12), 6);
  EXPECT_EQ(h.inputsAt(40), 6);
  EXPECT_EQ(RunHistory({}).inputsAt(5), 0);
}

TEST(RunHistory, PiecesEndWhereTheInputsMayChange) {
  RunHistory h({{10, 2}, {20, 3}});
  EXPECT_EQ(h.sliceEnd(0, 100), 10u);
  EXPECT_EQ(h.sliceEnd(10, 100), 20u);
  EXPECT_EQ(h.sliceEnd(20, 100), 100u);
  EXPECT_EQ(h.sliceEnd(20, RunHistory::kInterval * 3), RunHistory::kInterval);
  EXPECT_EQ(h.sliceEnd(RunHistory::kInterval, RunHistory::kInterval * 3), 2 * RunHistory::kInterval);
  h.setInput(15, 1);  // the stimulus of cycle 20 no longer applies
  EXPECT_EQ(h.sliceEnd(10, 100), 15u);
  EXPECT_EQ(h.sliceEnd(15, 100), 100u);
}

// A loop that reads the inputs and writes them, long enough for three
// checkpoints.
std::vector<uint16_t> reader() {
  constexpr uint16_t JMP = 0x01, LIT = 0x06, DRJNE = 0x05, TOR = 0x40, INP = 0x51, RFETCH = 0x42,
                     PLUS = 0x30, OUTP = 0x50, HALT = 0x00;
  return {JMP, 2, LIT, 60000, TOR, LIT, 20, TOR, INP, RFETCH, PLUS, OUTP, DRJNE, 8, DRJNE, 5, HALT};
}

TEST(RunHistory, ACycleReachedAgainIsTheSame) {
  std::vector<Stimulus> stimuli{{1000, 5}, {RunHistory::kInterval + 7, 3}};
  RunHistory h(stimuli);
  Processor p(reader());
  std::vector<ProcessorState> seen;
  std::vector<uint64_t> at{0, 999, 1000, RunHistory::kInterval - 1, RunHistory::kInterval,
                           RunHistory::kInterval + 7, 2 * RunHistory::kInterval + 3,
                           3 * RunHistory::kInterval + 11};
  for (uint64_t c : at) {
    while (p.cycle() < c) {
      h.arrive(p);
      Stop stop = p.run(h.sliceEnd(p.cycle(), c));
      ASSERT_TRUE(stop == Stop::Ran || stop == Stop::OutputFull);
      p.outputs().clear();
    }
    h.arrive(p);
    seen.push_back(p.state());
  }
  h.setInput(at.back(), 0);  // at the end: drops nothing before it
  for (size_t i = at.size(); i-- > 0;) {
    h.goTo(p, at[i]);
    ProcessorState s = p.state();
    EXPECT_EQ(s.cycle, seen[i].cycle);
    EXPECT_EQ(s.clock, seen[i].clock);
    EXPECT_EQ(s.pc, seen[i].pc);
    EXPECT_EQ(s.data, seen[i].data);
    EXPECT_EQ(s.ret, seen[i].ret);
    EXPECT_EQ(s.inputs, i + 1 == at.size() ? 0 : seen[i].inputs) << "cycle " << at[i];
  }
  EXPECT_LT(h.bytes(), size_t{4096});
}

}  // namespace
}  // namespace zarn
