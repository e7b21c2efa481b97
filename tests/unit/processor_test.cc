// The simulator's processor as a library object: run() at full speed and
// step() one instruction at a time agree, breakpoints stop run() before
// their cell, a full batch of outputs loses none, and when one instruction
// faults in several ways the report names the first by priority.
#include "sim/processor.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarn {
namespace {

constexpr uint16_t HALT = 0x00, JMP = 0x01, CALL = 0x02, RET = 0x03, JZ = 0x04, DRJNE = 0x05,
                   LIT = 0x06, DUP = 0x20, DROP = 0x21, PLUS = 0x30, TOR = 0x40, RFETCH = 0x42,
                   OUTP = 0x50;

// main: 300 rounds of R@ DUP + OUTP, then HALT.
std::vector<uint16_t> loop() {
  return {JMP, 2, LIT, 300, TOR, RFETCH, DUP, PLUS, OUTP, DRJNE, 5, HALT};
}

TEST(Processor, RunAndStepAgree) {
  Processor fast(loop()), slow(loop());
  EXPECT_EQ(fast.run(UINT64_MAX), Stop::Halted);
  while (slow.step() == Stop::Ran) {
  }
  EXPECT_TRUE(slow.stopped());
  EXPECT_EQ(fast.cycle(), slow.cycle());
  EXPECT_EQ(fast.clock(), slow.clock());
  EXPECT_EQ(fast.cycle(), 3u + 300 * 5 + 1);
  ASSERT_EQ(fast.outputs().size(), slow.outputs().size());
  for (size_t i = 0; i < fast.outputs().size(); ++i) {
    EXPECT_EQ(fast.outputs()[i].value, slow.outputs()[i].value);
    EXPECT_EQ(fast.outputs()[i].cycle, slow.outputs()[i].cycle);
    EXPECT_EQ(fast.outputs()[i].clock, slow.outputs()[i].clock);
  }
  EXPECT_EQ(fast.outputs().front().value, 600);
}

TEST(Processor, RunStopsAtTheCycleAskedFor) {
  Processor p(loop());
  EXPECT_EQ(p.run(10), Stop::Ran);
  EXPECT_EQ(p.cycle(), 10u);
  EXPECT_EQ(p.run(10), Stop::Ran);
  EXPECT_EQ(p.cycle(), 10u);
}

TEST(Processor, BreakpointStopsRunBeforeItsCell) {
  Processor p(loop());
  p.setBreakpoint(8, true);  // OUTP
  EXPECT_EQ(p.run(UINT64_MAX), Stop::Breakpoint);
  EXPECT_EQ(p.pc(), 8);
  EXPECT_TRUE(p.outputs().empty());
  EXPECT_EQ(p.dataEntry(0), 600);
  EXPECT_EQ(p.step(), Stop::Ran);
  EXPECT_EQ(p.outputs().size(), 1u);
  EXPECT_EQ(p.run(UINT64_MAX), Stop::Breakpoint);  // a round later
  EXPECT_EQ(p.outputs().size(), 1u);
  EXPECT_EQ(p.dataEntry(0), 598);
  p.setBreakpoint(8, false);
  EXPECT_EQ(p.run(UINT64_MAX), Stop::Halted);
  EXPECT_EQ(p.outputs().size(), 300u);
}

TEST(Processor, AFullBatchOfOutputsLosesNone) {
  std::vector<uint16_t> rom = {JMP, 2, LIT, 5000, TOR, RFETCH, OUTP, DRJNE, 5, HALT};
  Processor p(rom);
  std::vector<uint16_t> seen;
  Stop stop;
  while ((stop = p.run(UINT64_MAX)) == Stop::OutputFull) {
    EXPECT_EQ(p.outputs().size(), Processor::kOutputBatch);
    for (const Output& o : p.outputs()) seen.push_back(o.value);
    p.outputs().clear();
  }
  EXPECT_EQ(stop, Stop::Halted);
  for (const Output& o : p.outputs()) seen.push_back(o.value);
  ASSERT_EQ(seen.size(), 5000u);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 5000 - i);
}

// An instruction that faults in two ways is reported by the first of
// unknown, data underflow, return underflow, data overflow, return
// overflow, outside; the stacks are as it found them.
TEST(Processor, FaultsByPriority) {
  struct Case {
    const char* what;
    std::vector<uint16_t> rom;
    FaultKind kind;
    uint16_t cell;
    bool operandRead;
  };
  std::vector<uint16_t> deep = {JMP, 2, CALL, 2};  // calls itself: 32 and then one more
  std::vector<uint16_t> callOut = {JMP, 4, HALT, HALT};
  for (int i = 0; i < 32; ++i) {
    callOut.insert(callOut.end(), {CALL, static_cast<uint16_t>(4 + 2 * (i + 1))});
  }
  callOut.insert(callOut.end(), {CALL, 0x9000, HALT});
  const Case cases[] = {
      {"low bits of HALT", {JMP, 2, 0x0080, HALT}, FaultKind::Unknown, 2, false},
      {"low bits of OUTP", {JMP, 2, LIT, 1, 0x00d0, HALT}, FaultKind::Unknown, 4, false},
      {"JZ on nothing to a target outside", {JMP, 2, JZ, 0x9000, HALT}, FaultKind::DataUnderflow, 2,
       true},
      {"RET with nothing", {JMP, 2, RET, HALT}, FaultKind::ReturnUnderflow, 2, false},
      {"CALL at depth 32", deep, FaultKind::ReturnOverflow, 2, true},
      {"CALL at depth 32 to a target outside", callOut, FaultKind::ReturnOverflow, 68, true},
      {"LIT in the last cell", {JMP, 2, LIT}, FaultKind::Outside, 2, false},
      {"LIT whose next cell is outside", {JMP, 2, LIT, 7}, FaultKind::Outside, 2, true},
      {"DUP in the last cell", {JMP, 2, LIT, 7, DUP}, FaultKind::Outside, 4, false},
      {"DROP of nothing in the last cell", {JMP, 2, DROP}, FaultKind::DataUnderflow, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool fast : {true, false}) {
      Processor p(c.rom);
      Stop stop = Stop::Ran;
      if (fast) {
        stop = p.run(100000);
      } else {
        while ((stop = p.step()) == Stop::Ran) {
        }
      }
      ASSERT_EQ(stop, Stop::Faulted);
      EXPECT_EQ(p.fault().kind, c.kind);
      EXPECT_EQ(p.fault().cell, c.cell);
      EXPECT_EQ(p.fault().operandRead, c.operandRead);
      EXPECT_TRUE(p.outputs().empty());
    }
  }
}

}  // namespace
}  // namespace zarn
