#include "sim/processor.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "image/instruction_set.h"

namespace zarn {

namespace {

using enum Instruction;

// Codes of ops_ beyond those of the instructions.
constexpr uint8_t kSlow = 0xff;
constexpr uint8_t kBreak = 0xfe;
static_assert(kInstructionCodes <= kBreak);

// The wait branch of code taken: input bit (code >> 1) & 3 is high, or low
// when bit 0 of the code is set.
bool waitTaken(uint16_t code, uint8_t inputs) {
  return (((inputs >> ((code >> 1) & 3)) ^ code) & 1) != 0;
}

// What an instruction needs of the stacks: the entries that it takes from
// each, and the room that it needs there beyond them.
struct StackNeeds {
  uint32_t dataTaken, returnTaken, dataGrowth, returnGrowth;
};

constexpr StackNeeds needsOf(const InstructionInfo& i) {
  return {i.dataTaken(), i.returnTaken(), i.dataGrowth(), i.returnGrowth()};
}

// The first of the stack faults that an instruction with these needs
// meets on stacks dsp and rsp entries deep, in their priority; none when
// the stacks hold what it needs. A room of zero is not compared, so that
// for the needs of one instruction, constants in run(), each test is the
// compare that it comes to.
constexpr std::optional<FaultKind> stackFault(StackNeeds needs, uint32_t dsp, uint32_t rsp) {
  constexpr uint32_t kDepth = Processor::kStackDepth;
  if (dsp < needs.dataTaken) return FaultKind::DataUnderflow;
  if (rsp < needs.returnTaken) return FaultKind::ReturnUnderflow;
  if (needs.dataGrowth > 0 && dsp + needs.dataGrowth > kDepth) return FaultKind::DataOverflow;
  if (needs.returnGrowth > 0 && rsp + needs.returnGrowth > kDepth) {
    return FaultKind::ReturnOverflow;
  }
  return std::nullopt;
}

// The stacks hold what instruction I needs.
template <Instruction I>
bool fits(uint32_t dsp, uint32_t rsp) {
  constexpr StackNeeds kNeeds = needsOf(infoOf(I));
  return !stackFault(kNeeds, dsp, rsp);
}

}  // namespace

Processor::Processor(std::vector<uint16_t> rom, uint32_t memoryWords, uint32_t bitClocks)
    : rom_(std::move(rom)),
      ops_(rom_.size()),
      breakpoints_(rom_.size()),
      lastCell_(static_cast<uint32_t>(rom_.size() - 1)),
      memory_(memoryWords),
      serial_(bitClocks) {
  rom_.push_back(0);
  for (uint32_t cell = 0; cell <= lastCell_; ++cell) ops_[cell] = opAt(cell);
  outputs_.reserve(kOutputBatch);
}

// An instruction runs at full speed when it can only fault on its stacks
// and branch targets, which run() checks: when the cell after it, and after
// its operand, lie in the ROM.
uint8_t Processor::opAt(uint32_t cell) const {
  if (breakpoints_[cell]) return kBreak;
  const InstructionInfo* i = instructionOf(rom_[cell]);
  if (!i) return kSlow;
  uint32_t after = cell + (i->operand == Operand::None ? 1 : 2);
  if (i->code != Halt && after > lastCell_) return kSlow;
  return static_cast<uint8_t>(i->word());
}

void Processor::setBreakpoint(uint16_t cell, bool on) {
  if (cell > lastCell_) return;
  breakpoints_[cell] = on;
  ops_[cell] = opAt(cell);
}

Stacks Processor::stacks() const {
  Stacks s;
  s.dataDepth = dsp_;
  s.returnDepth = rsp_;
  if (dsp_ >= 1) s.t = data_[dsp_ - 1];
  if (dsp_ >= 2) s.n = data_[dsp_ - 2];
  if (rsp_ >= 1) s.r = ret_[rsp_ - 1];
  return s;
}

ProcessorState Processor::state() const {
  return {pc_,     data_,   ret_,   dsp_,    rsp_,   cycle_, clock_,
          inputs_, halted_, faulted_, fault_, memory_, serial_};
}

void Processor::restore(const ProcessorState& s) {
  pc_ = s.pc, data_ = s.data, ret_ = s.ret, dsp_ = s.dsp, rsp_ = s.rsp;
  cycle_ = s.cycle, clock_ = s.clock, inputs_ = s.inputs;
  halted_ = s.halted, faulted_ = s.faulted, fault_ = s.fault;
  memory_ = s.memory, serial_ = s.serial;
  outputs_.clear();
  sent_.clear();
}

bool Processor::readsOperand() const {
  const InstructionInfo* i = instructionOf(rom_[pc_]);
  return i && i->operand != Operand::None && pc_ + 1 <= lastCell_;
}

// The stacks are left as the instruction found them: the reports show them.
Stop Processor::fail(FaultKind kind, bool operandRead, uint32_t nextCell) {
  fault_.kind = kind;
  fault_.cell = static_cast<uint16_t>(pc_);
  fault_.word = rom_[pc_];
  fault_.operandRead = operandRead;
  fault_.operand = operandRead ? rom_[pc_ + 1] : 0;
  fault_.nextCell = nextCell;
  fault_.found = stacks();
  faulted_ = true;
  return Stop::Faulted;
}

void Processor::output(uint16_t value) {
  outputs_.push_back({cycle_ - 1, clock_ - 1, value});
}

void Processor::send(uint8_t byte) {
  serial_.send(clock_ - 1);
  sent_.push_back({cycle_ - 1, clock_ - 1, byte});
}

// One instruction as the table has it: its needs, where it goes, the word
// that it computes and the entries that its shapes take and leave. Any
// instruction runs here, one that run() has no case for too.
//
// Kept out of run(), which calls it on its slow path: inlined there, a
// step() like it cost run()'s loop a fifth of its speed (bench/sim-run).
[[gnu::noinline]] Stop Processor::step() {
  if (stopped()) return halted_ ? Stop::Halted : Stop::Faulted;
  const InstructionInfo* i = instructionOf(rom_[pc_]);
  ++cycle_;
  ++clock_;
  if (!i) return fail(FaultKind::Unknown, false, pc_ + 1);
  // An instruction with an operand asks for it in its first clock and does
  // its work in the second.
  bool operandRead = i->operand != Operand::None;
  if (operandRead) {
    if (pc_ + 1 > lastCell_) return fail(FaultKind::Outside, false, pc_ + 1);
    ++clock_;
  }
  uint16_t operand = operandRead ? rom_[pc_ + 1] : 0;
  uint32_t after = pc_ + (operandRead ? 2 : 1);
  if (std::optional<FaultKind> f = stackFault(needsOf(*i), dsp_, rsp_)) {
    return fail(*f, operandRead, i->flow == Flow::Jump ? operand : after);
  }
  if (i->flow == Flow::Stay) {
    halted_ = true;
    return Stop::Halted;
  }
  bool atMemory = i->result == Result::Fetch || i->result == Result::ToMemory;
  if (atMemory && data_[dsp_ - 1] >= memory_.size()) {
    return fail(FaultKind::Memory, operandRead, after);
  }
  uint32_t next = nextCell(*i, operand, after);
  if (next > lastCell_) return fail(FaultKind::Outside, operandRead, next);
  // The data memory's second clock, in which the word read comes.
  if (i->clocks == 2 && !operandRead) ++clock_;
  // EMIT and KEY that wait leave the stacks for their next round.
  bool waits = (i->flow == Flow::Send || i->flow == Flow::Receive) && next != after;
  // A loop that ends (its count is 1) leaves nothing of the count on R.
  bool leavesReturn = i->flow != Flow::Loop || ret_[rsp_ - 1] != 1;
  if (!waits) applyShapes(*i, resultOf(*i, operand, after), leavesReturn);
  pc_ = next;
  return Stop::Ran;
}

// Where instruction i goes once its needs are met; after is the cell after
// it and its operand.
uint32_t Processor::nextCell(const InstructionInfo& i, uint16_t operand, uint32_t after) {
  switch (i.flow) {
    case Flow::Next: return after;
    case Flow::Stay: return pc_;
    case Flow::Jump: return operand;
    case Flow::Return: return ret_[rsp_ - 1];
    case Flow::IfZero: return data_[dsp_ - 1] == 0 ? operand : after;
    case Flow::Loop: return ret_[rsp_ - 1] != 1 ? operand : after;
    case Flow::Wait: return waitTaken(i.word(), inputs_) ? operand : after;
    case Flow::Send: return serial_.busy(clock_ - 1) ? pc_ : after;
    case Flow::Receive: return serial_.ready(clock_ - 1) ? after : pc_;
  }
  return after;
}

// The word that instruction i computes from the entries that it takes: x
// the deepest of the data entries, y the top.
uint16_t Processor::resultOf(const InstructionInfo& i, uint16_t operand, uint32_t after) {
  uint32_t taken = i.dataTaken();
  uint16_t x = taken > 0 ? data_[dsp_ - taken] : 0;
  uint16_t y = taken > 0 ? data_[dsp_ - 1] : 0;
  switch (i.result) {
    case Result::Sum: return static_cast<uint16_t>(x + y);
    case Result::Difference: return static_cast<uint16_t>(x - y);
    case Result::And: return x & y;
    case Result::Or: return x | y;
    case Result::Xor: return x ^ y;
    case Result::Invert: return static_cast<uint16_t>(~y);
    case Result::ShiftLeft: return static_cast<uint16_t>(y << 1);
    case Result::ShiftRight: return static_cast<uint16_t>((y >> 1) | (y & 0x8000));
    case Result::ZeroEquals: return y == 0 ? 0xffff : 0;
    case Result::Equals: return x == y ? 0xffff : 0;
    case Result::Less: return static_cast<int16_t>(x) < static_cast<int16_t>(y) ? 0xffff : 0;
    case Result::LessUnsigned: return x < y ? 0xffff : 0;
    case Result::Operand: return operand;
    case Result::Inputs: return inputs_;
    case Result::ReturnAddress: return static_cast<uint16_t>(after);
    case Result::Decrement: return static_cast<uint16_t>(ret_[rsp_ - 1] - 1);
    case Result::ToPort: return y;
    case Result::ToSerial: return y;
    case Result::Received: return serial_.byte();
    case Result::ByteThere: return serial_.ready(clock_ - 1) ? 0xffff : 0;
    case Result::Fetch: return memory_[y];
    case Result::ToMemory: return x;
    case Result::None: break;
  }
  return 0;
}

// Takes the entries of i's shapes off the stacks and leaves theirs, each
// named by its letter among the entries taken, or "*" for result; the
// word to the port goes out. On R only when leavesReturn.
void Processor::applyShapes(const InstructionInfo& i, uint16_t result, bool leavesReturn) {
  uint32_t dataTaken = i.dataTaken(), returnTaken = i.returnTaken();
  std::string_view dataNames = i.data.substr(0, dataTaken);
  std::string_view returnNames = i.ret.substr(0, returnTaken);
  // No instruction takes more than two entries of a stack.
  std::array<uint16_t, 2> fromData{}, fromReturn{};
  for (uint32_t k = 0; k < dataTaken; ++k) fromData[k] = data_[dsp_ - dataTaken + k];
  for (uint32_t k = 0; k < returnTaken; ++k) fromReturn[k] = ret_[rsp_ - returnTaken + k];
  dsp_ -= dataTaken;
  rsp_ -= returnTaken;
  auto named = [&](char c) -> uint16_t {
    if (c == '*') return result;
    size_t k = dataNames.find(c);
    return k != std::string_view::npos ? fromData[k] : fromReturn[returnNames.find(c)];
  };
  if (i.result == Result::ToPort) output(result);
  if (i.result == Result::ToMemory) memory_[fromData[1]] = result;
  if (i.result == Result::ToSerial) send(static_cast<uint8_t>(result));
  if (i.result == Result::Received) serial_.take(clock_ - 1);
  for (char c : i.data.substr(std::min(i.data.size(), size_t{dataTaken} + 1))) {
    data_[dsp_++] = named(c);
  }
  if (!leavesReturn) return;
  for (char c : i.ret.substr(std::min(i.ret.size(), size_t{returnTaken} + 1))) {
    ret_[rsp_++] = named(c);
  }
}

// The loop of step() for the instructions that cannot fault other than on
// their stacks or targets; anything else goes through step(), which finds
// the same and reports it. It buys the speed of zarn-sim: 3.6 * 10^8
// instructions a second against step()'s 1.2 * 10^8 (bench/README.md).
Stop Processor::run(uint64_t untilCycle) {
  if (stopped()) return halted_ ? Stop::Halted : Stop::Faulted;
  const uint8_t* ops = ops_.data();
  const uint16_t* rom = rom_.data();
  uint16_t* d = data_.data();
  uint16_t* r = ret_.data();
  uint16_t* mem = memory_.data();
  const size_t words = memory_.size();
  const uint32_t lastCell = lastCell_;
  uint32_t pc = pc_, dsp = dsp_, rsp = rsp_;
  uint64_t cycle = cycle_, clock = clock_;
  Stop stop = Stop::Ran;
  while (cycle < untilCycle) {
    uint8_t op = ops[pc];
    uint16_t operand = rom[pc + 1];  // the padding word after the last cell
    // The codes as Instruction: the same jump table as on the bytes.
    switch (static_cast<Instruction>(op)) {
      case Halt: goto slow;
      case Jmp: if (operand > lastCell) goto slow; pc = operand; clock += 2; break;
      case Call:
        if (!fits<Call>(dsp, rsp) || operand > lastCell) goto slow;
        r[rsp++] = static_cast<uint16_t>(pc + 2);
        pc = operand;
        clock += 2;
        break;
      case Ret:
        if (!fits<Ret>(dsp, rsp) || r[rsp - 1] > lastCell) goto slow;
        pc = r[--rsp];
        ++clock;
        break;
      case Jz:
        if (!fits<Jz>(dsp, rsp)) goto slow;
        if (d[--dsp] == 0) {
          if (operand > lastCell) { ++dsp; goto slow; }
          pc = operand;
        } else {
          pc += 2;
        }
        clock += 2;
        break;
      case Drjne:
        if (!fits<Drjne>(dsp, rsp)) goto slow;
        if (r[rsp - 1] != 1) {
          if (operand > lastCell) goto slow;
          --r[rsp - 1];
          pc = operand;
        } else {
          --rsp;
          pc += 2;
        }
        clock += 2;
        break;
      case Lit:
        if (!fits<Lit>(dsp, rsp)) goto slow;
        d[dsp++] = operand;
        pc += 2;
        clock += 2;
        break;
      case Jb0Hi: case Jb0Lo: case Jb1Hi: case Jb1Lo:
      case Jb2Hi: case Jb2Lo: case Jb3Hi: case Jb3Lo:
        if (waitTaken(op, inputs_)) {
          if (operand > lastCell) goto slow;
          pc = operand;
        } else {
          pc += 2;
        }
        clock += 2;
        break;
#define ZARN_PLAIN(code, action)          \
  case code:                              \
    if (!fits<code>(dsp, rsp)) goto slow; \
    action;                               \
    ++pc;                                 \
    ++clock;                              \
    break;
      ZARN_PLAIN(Dup, (d[dsp] = d[dsp - 1], ++dsp))
      ZARN_PLAIN(Drop, --dsp)
      ZARN_PLAIN(Swap, std::swap(d[dsp - 1], d[dsp - 2]))
      ZARN_PLAIN(Over, (d[dsp] = d[dsp - 2], ++dsp))
      ZARN_PLAIN(Plus, (--dsp, d[dsp - 1] = static_cast<uint16_t>(d[dsp - 1] + d[dsp])))
      ZARN_PLAIN(Minus, (--dsp, d[dsp - 1] = static_cast<uint16_t>(d[dsp - 1] - d[dsp])))
      ZARN_PLAIN(Andd, (--dsp, d[dsp - 1] &= d[dsp]))
      ZARN_PLAIN(Orr, (--dsp, d[dsp - 1] |= d[dsp]))
      ZARN_PLAIN(Xorr, (--dsp, d[dsp - 1] ^= d[dsp]))
      ZARN_PLAIN(Inv, d[dsp - 1] = static_cast<uint16_t>(~d[dsp - 1]))
      ZARN_PLAIN(Shl, d[dsp - 1] = static_cast<uint16_t>(d[dsp - 1] << 1))
      ZARN_PLAIN(Shr,
                 d[dsp - 1] = static_cast<uint16_t>((d[dsp - 1] >> 1) | (d[dsp - 1] & 0x8000)))
      ZARN_PLAIN(Zeq, d[dsp - 1] = d[dsp - 1] == 0 ? 0xffff : 0)
      ZARN_PLAIN(Eq, (--dsp, d[dsp - 1] = d[dsp - 1] == d[dsp] ? 0xffff : 0))
      ZARN_PLAIN(Lt, (--dsp, d[dsp - 1] = static_cast<int16_t>(d[dsp - 1]) <
                                                  static_cast<int16_t>(d[dsp])
                                              ? 0xffff
                                              : 0))
      ZARN_PLAIN(Ult, (--dsp, d[dsp - 1] = d[dsp - 1] < d[dsp] ? 0xffff : 0))
      ZARN_PLAIN(ToR, r[rsp++] = d[--dsp])
      ZARN_PLAIN(FromR, d[dsp++] = r[--rsp])
      ZARN_PLAIN(RFetch, d[dsp++] = r[rsp - 1])
      ZARN_PLAIN(Inp, d[dsp++] = inputs_)
#undef ZARN_PLAIN
      case Fetch:
        if (!fits<Fetch>(dsp, rsp) || d[dsp - 1] >= words) goto slow;
        d[dsp - 1] = mem[d[dsp - 1]];
        ++pc;
        clock += 2;
        break;
      case Store:
        if (!fits<Store>(dsp, rsp) || d[dsp - 1] >= words) goto slow;
        mem[d[dsp - 1]] = d[dsp - 2];
        dsp -= 2;
        ++pc;
        clock += 2;
        break;
      case Outp:
        if (!fits<Outp>(dsp, rsp) || outputs_.size() == kOutputBatch) goto slow;
        outputs_.push_back({cycle, clock, d[--dsp]});
        ++pc;
        ++clock;
        break;
      default: goto slow;  // kSlow, kBreak, and an instruction that step() alone runs
    }
    ++cycle;
    continue;
  slow:
    // The instruction at pc has not changed anything yet.
    pc_ = pc, dsp_ = dsp, rsp_ = rsp, cycle_ = cycle, clock_ = clock;
    if (op == kBreak) return Stop::Breakpoint;
    if (op == wordOf(Outp) && outputs_.size() == kOutputBatch) return Stop::OutputFull;
    stop = step();
    if (stop != Stop::Ran) return stop;
    pc = pc_, dsp = dsp_, rsp = rsp_, cycle = cycle_, clock = clock_;
  }
  pc_ = pc, dsp_ = dsp, rsp_ = rsp, cycle_ = cycle, clock_ = clock;
  return stop;
}

}  // namespace zarn
