// The simulator's processor as a library object: run() at full speed and
// step() one instruction at a time agree, on a common program and on the
// edges of every instruction, breakpoints stop run() before their cell, a
// full batch of outputs loses none, and when one instruction faults in
// several ways the report names the first by priority.
#include "sim/processor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/instruction_set.h"

namespace zarn {
namespace {

// The codes, named as the ROM names them.
using enum Instruction;
constexpr uint16_t HALT = wordOf(Halt), JMP = wordOf(Jmp), CALL = wordOf(Call), RET = wordOf(Ret),
                   JZ = wordOf(Jz), DRJNE = wordOf(Drjne), LIT = wordOf(Lit),
                   JB0HI = wordOf(Jb0Hi), JB0LO = wordOf(Jb0Lo), DUP = wordOf(Dup),
                   DROP = wordOf(Drop), SWAP = wordOf(Swap), OVER = wordOf(Over),
                   PLUS = wordOf(Plus), MINUS = wordOf(Minus), ANDD = wordOf(Andd),
                   ORR = wordOf(Orr), XORR = wordOf(Xorr), INV = wordOf(Inv), SHL = wordOf(Shl),
                   SHR = wordOf(Shr), ZEQ = wordOf(Zeq), TOR = wordOf(ToR), FROMR = wordOf(FromR),
                   RFETCH = wordOf(RFetch), OUTP = wordOf(Outp), INP = wordOf(Inp),
                   EQ = wordOf(Eq), LT = wordOf(Lt), ULT = wordOf(Ult), EMIT = wordOf(Emit),
                   KEY = wordOf(Key), KEYQ = wordOf(KeyQ), FETCH = wordOf(Fetch),
                   STORE = wordOf(Store);

// The two runs wrote the same values in the same cycles and clocks.
void expectSameOutputs(Processor& fast, Processor& slow) {
  ASSERT_EQ(fast.outputs().size(), slow.outputs().size());
  for (size_t i = 0; i < fast.outputs().size(); ++i) {
    EXPECT_EQ(fast.outputs()[i].value, slow.outputs()[i].value);
    EXPECT_EQ(fast.outputs()[i].cycle, slow.outputs()[i].cycle);
    EXPECT_EQ(fast.outputs()[i].clock, slow.outputs()[i].clock);
  }
}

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
  expectSameOutputs(fast, slow);
  ASSERT_FALSE(fast.outputs().empty());
  EXPECT_EQ(fast.outputs().front().value, 600);
}

// The words of the parts one after the other.
std::vector<uint16_t> cat(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> rom;
  for (const std::vector<uint16_t>& part : parts) rom.insert(rom.end(), part.begin(), part.end());
  return rom;
}

// n values pushed on the data stack, or through it on the return stack.
std::vector<uint16_t> pushes(int n, bool toReturn = false) {
  std::vector<uint16_t> rom;
  for (int i = 0; i < n; ++i) {
    rom.insert(rom.end(), {LIT, static_cast<uint16_t>(i + 1)});
    if (toReturn) rom.push_back(TOR);
  }
  return rom;
}

std::string code(uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "%#04x", word);
  return text;
}

// A ROM run from reset with constant inputs, and how it must end.
struct Edge {
  std::string what;
  std::vector<uint16_t> rom;
  uint8_t inputs;
  Stop stop;  // Ran: still running at kEdgeLimit cycles
  FaultKind kind;
  uint32_t dataDepth;  // at the end
  uint32_t returnDepth;
  std::vector<uint16_t> outputs;
  uint64_t cycles;
};

constexpr uint64_t kEdgeLimit = 100000;
constexpr FaultKind kNone = FaultKind::Unknown;  // not read when it halts
constexpr Stop kHalted = Stop::Halted, kFaulted = Stop::Faulted;
constexpr FaultKind kUnder = FaultKind::DataUnderflow, kOver = FaultKind::DataOverflow,
                    kRUnder = FaultKind::ReturnUnderflow, kROver = FaultKind::ReturnOverflow,
                    kOutside = FaultKind::Outside, kMemory = FaultKind::Memory;

std::vector<Edge> edgeRoms() {
  std::vector<Edge> edges = {
      {"HALT alone", {HALT}, 0, kHalted, kNone, 0, 0, {}, 1},
      {"DUP on nothing", {DUP, HALT}, 0, kFaulted, kUnder, 0, 0, {}, 1},
      {"DROP on nothing", {DROP, HALT}, 0, kFaulted, kUnder, 0, 0, {}, 1},
      {"OUTP on nothing", {OUTP, HALT}, 0, kFaulted, kUnder, 0, 0, {}, 1},
      {"the 32nd entry", cat({pushes(31), {DUP, HALT}}), 0, kHalted, kNone, 32, 0, {}, 33},
      {"DUP at depth 32", cat({pushes(32), {DUP, HALT}}), 0, kFaulted, kOver, 32, 0, {}, 33},
      {"OVER at depth 32", cat({pushes(32), {OVER, HALT}}), 0, kFaulted, kOver, 32, 0, {}, 33},
      {"LIT at depth 32", cat({pushes(33), {HALT}}), 0, kFaulted, kOver, 32, 0, {}, 33},
      {"INP at depth 32", cat({pushes(32), {INP, HALT}}), 0, kFaulted, kOver, 32, 0, {}, 33},
      {"OVER and SWAP", {LIT, 1, LIT, 2, OVER, OUTP, SWAP, OUTP, OUTP, HALT}, 0, kHalted, kNone,
       0, 0, {1, 1, 2}, 8},
      {"arithmetic wraps", {LIT, 0xffff, LIT, 2, PLUS, OUTP, LIT, 1, LIT, 2, MINUS, OUTP, HALT},
       0, kHalted, kNone, 0, 0, {1, 0xffff}, 9},
      {"the logic", {LIT, 0xff0f, LIT, 0x0ff0, ANDD, OUTP, LIT, 0xff0f, LIT, 0x0ff0, ORR, OUTP,
                     LIT, 0xff0f, LIT, 0x0ff0, XORR, OUTP, LIT, 0x1234, INV, OUTP, HALT},
       0, kHalted, kNone, 0, 0, {0x0f00, 0xffff, 0xf0ff, 0xedcb}, 16},
      {"2/ keeps the sign bit, 2* drops the top one",
       {LIT, 0x8003, SHR, OUTP, LIT, 0x4002, SHR, OUTP, LIT, 0xc001, SHL, OUTP, HALT}, 0,
       kHalted, kNone, 0, 0, {0xc001, 0x2001, 0x8002}, 10},
      {"0=", {LIT, 0, ZEQ, OUTP, LIT, 5, ZEQ, OUTP, LIT, 0x8000, ZEQ, OUTP, HALT}, 0, kHalted,
       kNone, 0, 0, {0xffff, 0, 0}, 10},
      {"INP reads the inputs", {INP, OUTP, HALT}, 0xa, kHalted, kNone, 0, 0, {0xa}, 3},
      {"R@ and R>", {LIT, 7, TOR, RFETCH, OUTP, FROMR, OUTP, HALT}, 0, kHalted, kNone, 0, 0,
       {7, 7}, 7},
      {"R@ on nothing", {RFETCH, HALT}, 0, kFaulted, kRUnder, 0, 0, {}, 1},
      {"R> on nothing", {FROMR, HALT}, 0, kFaulted, kRUnder, 0, 0, {}, 1},
      {"R@ at data depth 32", cat({{LIT, 9, TOR}, pushes(32), {RFETCH, HALT}}), 0, kFaulted,
       kOver, 32, 1, {}, 35},
      {"R> at data depth 32", cat({{LIT, 9, TOR}, pushes(32), {FROMR, HALT}}), 0, kFaulted,
       kOver, 32, 1, {}, 35},
      {">R at return depth 32", cat({pushes(32, true), {LIT, 1, TOR, HALT}}), 0, kFaulted,
       kROver, 1, 32, {}, 66},
      {">R on nothing at return depth 32", cat({pushes(32, true), {TOR, HALT}}), 0, kFaulted,
       kUnder, 0, 32, {}, 65},
      {"JZ taken", {LIT, 0, JZ, 6, HALT, HALT, LIT, 3, OUTP, HALT}, 0, kHalted, kNone, 0, 0, {3},
       5},
      {"JZ taken outside undoes its pop", {LIT, 0, JZ, 0x9000, HALT}, 0, kFaulted, kOutside, 1, 0,
       {}, 2},
      {"JZ not taken, its target outside", {LIT, 1, JZ, 0x9000, HALT}, 0, kHalted, kNone, 0, 0,
       {}, 3},
      {"NEXT with R = 0 runs 65,536 rounds", {LIT, 0, TOR, DRJNE, 3, HALT}, 0, kHalted, kNone, 0,
       0, {}, 2 + 65536 + 1},
      {"NEXT with R = 1 drops it", {LIT, 1, TOR, DRJNE, 0x9000, HALT}, 0, kHalted, kNone, 0, 0,
       {}, 4},
      {"NEXT taken outside keeps R", {LIT, 2, TOR, DRJNE, 0x9000, HALT}, 0, kFaulted, kOutside,
       0, 1, {}, 3},
      {"NEXT on nothing", {DRJNE, 0, HALT}, 0, kFaulted, kRUnder, 0, 0, {}, 1},
      {"NEXT taken to the cell after it keeps R", {LIT, 3, TOR, DRJNE, 5, HALT}, 0, kHalted, kNone,
       0, 1, {}, 4},
      {"JMP just past the ROM", {JMP, 3, HALT}, 0, kFaulted, kOutside, 0, 0, {}, 1},
      {"CALL outside pushes nothing", {CALL, 0x9000, HALT}, 0, kFaulted, kOutside, 0, 0, {}, 1},
      {"CALL to the last cell, its RET", {JMP, 2, CALL, 5, HALT, RET}, 0, kHalted, kNone, 0, 0,
       {}, 4},
      {"CALL in the last cells returns past the ROM", {JMP, 3, RET, CALL, 2}, 0, kFaulted,
       kOutside, 0, 1, {}, 3},
      {"RET to the last cell", {LIT, 4, TOR, RET, HALT}, 0, kHalted, kNone, 0, 0, {}, 4},
      {"RET just past the ROM", {LIT, 5, TOR, RET, HALT}, 0, kFaulted, kOutside, 0, 1, {}, 3},
      {"a wait taken outside", {JB0HI, 0x9000, HALT}, 1, kFaulted, kOutside, 0, 0, {}, 1},
      {"a wait not taken, its target outside", {JB0HI, 0x9000, HALT}, 0, kHalted, kNone, 0, 0,
       {}, 2},
      {"a wait for ever", {JB0LO, 0, HALT}, 0xe, Stop::Ran, kNone, 0, 0, {}, kEdgeLimit},
      {"the comparisons", {LIT, 1, LIT, 2, LT, OUTP, LIT, 0xffff, LIT, 1, LT, OUTP, LIT, 0xffff,
                           LIT, 1, ULT, OUTP, LIT, 3, LIT, 3, EQ, OUTP, LIT, 3, LIT, 4, EQ, OUTP,
                           HALT},
       0, kHalted, kNone, 0, 0, {0xffff, 0xffff, 0, 0xffff, 0}, 21},
      {"STORE then FETCH, the memory zero at start",
       {LIT, 5, LIT, 255, STORE, LIT, 255, FETCH, OUTP, LIT, 0, FETCH, OUTP, HALT}, 0, kHalted,
       kNone, 0, 0, {5, 0}, 10},
      {"FETCH just past the memory", {LIT, 256, FETCH, HALT}, 0, kFaulted, kMemory, 1, 0, {}, 2},
      {"STORE far past the memory", {LIT, 1, LIT, 0xffff, STORE, HALT}, 0, kFaulted, kMemory, 2,
       0, {}, 3},
      {"a second EMIT waits for the first frame",
       {LIT, 65, EMIT, LIT, 66, EMIT, HALT}, 0, kHalted, kNone, 0, 0, {}, 4 + 4168 + 1},
      {"KEY?, then KEY waits for ever", {KEYQ, OUTP, KEY, HALT}, 0, Stop::Ran, kNone, 0, 0, {0},
       kEdgeLimit},
      {"KEY at depth 32", cat({pushes(32), {KEY, HALT}}), 0, kFaulted, kOver, 32, 0, {}, 33},
  };
  // The instructions of two entries on one, those of one on none.
  for (uint16_t op : {SWAP, OVER, PLUS, MINUS, ANDD, ORR, XORR, EQ, LT, ULT, STORE}) {
    edges.push_back({code(op) + " on one entry", {LIT, 1, op, HALT}, 0, kFaulted, kUnder, 1, 0,
                     {}, 2});
  }
  for (uint16_t op : {INV, SHL, SHR, ZEQ, TOR, FETCH, EMIT}) {
    edges.push_back({code(op) + " on nothing", {op, HALT}, 0, kFaulted, kUnder, 0, 0, {}, 1});
  }
  // Each wait branch under each input: taken, it outputs 1.
  for (uint16_t wait = 0x10; wait <= 0x17; ++wait) {
    for (uint8_t bits = 0; bits < 16; ++bits) {
      bool high = (bits >> ((wait >> 1) & 3) & 1) != 0;
      bool taken = high != ((wait & 1) != 0);
      edges.push_back({code(wait) + " at inputs " + std::to_string(bits),
                       {wait, 4, HALT, HALT, LIT, 1, OUTP, HALT}, bits, kHalted, kNone, 0, 0,
                       taken ? std::vector<uint16_t>{1} : std::vector<uint16_t>{},
                       taken ? 4u : 2u});
    }
  }
  return edges;
}

// Everything a caller can read of a processor that has stopped.
void expectSame(const Processor& fast, const Processor& slow) {
  EXPECT_EQ(fast.pc(), slow.pc());
  EXPECT_EQ(fast.cycle(), slow.cycle());
  EXPECT_EQ(fast.clock(), slow.clock());
  Stacks f = fast.stacks(), s = slow.stacks();
  ASSERT_EQ(f.dataDepth, s.dataDepth);
  ASSERT_EQ(f.returnDepth, s.returnDepth);
  for (uint32_t i = 0; i < f.dataDepth; ++i) EXPECT_EQ(fast.dataEntry(i), slow.dataEntry(i));
  for (uint32_t i = 0; i < f.returnDepth; ++i) {
    EXPECT_EQ(fast.returnEntry(i), slow.returnEntry(i));
  }
  EXPECT_EQ(fast.stopped(), slow.stopped());
  const Fault &ff = fast.fault(), &sf = slow.fault();
  EXPECT_EQ(ff.kind, sf.kind);
  EXPECT_EQ(ff.cell, sf.cell);
  EXPECT_EQ(ff.word, sf.word);
  EXPECT_EQ(ff.operandRead, sf.operandRead);
  EXPECT_EQ(ff.operand, sf.operand);
  EXPECT_EQ(ff.nextCell, sf.nextCell);
  EXPECT_EQ(ff.found.dataDepth, sf.found.dataDepth);
  EXPECT_EQ(ff.found.returnDepth, sf.found.returnDepth);
  EXPECT_EQ(ff.found.t, sf.found.t);
  EXPECT_EQ(ff.found.n, sf.found.n);
  EXPECT_EQ(ff.found.r, sf.found.r);
}

TEST(Processor, EdgeRomsEndAlikeByRunAndByStep) {
  for (const Edge& e : edgeRoms()) {
    SCOPED_TRACE(e.what);
    Processor fast(e.rom), slow(e.rom);
    fast.setInputs(e.inputs);
    slow.setInputs(e.inputs);
    Stop fastStop = fast.run(kEdgeLimit);
    Stop slowStop = Stop::Ran;
    while (slow.cycle() < kEdgeLimit && (slowStop = slow.step()) == Stop::Ran) {
    }
    ASSERT_EQ(fastStop, slowStop);
    expectSame(fast, slow);
    expectSameOutputs(fast, slow);
    // And both as they must.
    EXPECT_EQ(slowStop, e.stop);
    if (e.stop == kFaulted) {
      EXPECT_EQ(slow.fault().kind, e.kind);
    }
    EXPECT_EQ(slow.stacks().dataDepth, e.dataDepth);
    EXPECT_EQ(slow.stacks().returnDepth, e.returnDepth);
    EXPECT_EQ(slow.cycle(), e.cycles);
    std::vector<uint16_t> values;
    for (const Output& o : slow.outputs()) values.push_back(o.value);
    EXPECT_EQ(values, e.outputs);
  }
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
