#include "sim/processor.h"

#include <optional>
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

// The stacks, dsp and rsp entries deep, hold what instruction I needs: its
// entries to take, and room for those it leaves beyond them. The needs
// are constants, so each test is the compare that it comes to.
template <Instruction I>
bool fits(uint32_t dsp, uint32_t rsp) {
  constexpr const InstructionInfo& i = infoOf(I);
  constexpr uint32_t kDepth = Processor::kStackDepth;
  constexpr uint32_t dataTaken = i.dataTaken(), returnTaken = i.returnTaken();
  constexpr uint32_t dataGrowth = i.dataGrowth(), returnGrowth = i.returnGrowth();
  return (dataTaken == 0 || dsp >= dataTaken) && (returnTaken == 0 || rsp >= returnTaken) &&
         (dataGrowth == 0 || dsp + dataGrowth <= kDepth) &&
         (returnGrowth == 0 || rsp + returnGrowth <= kDepth);
}

}  // namespace

Processor::Processor(std::vector<uint16_t> rom)
    : rom_(std::move(rom)),
      ops_(rom_.size()),
      breakpoints_(rom_.size()),
      high_(static_cast<uint32_t>(rom_.size() - 1)) {
  rom_.push_back(0);
  for (uint32_t cell = 0; cell <= high_; ++cell) ops_[cell] = opAt(cell);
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
  if (i->code != Halt && after > high_) return kSlow;
  return static_cast<uint8_t>(i->word());
}

void Processor::setBreakpoint(uint16_t cell, bool on) {
  if (cell > high_) return;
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

bool Processor::readsOperand() const {
  const InstructionInfo* i = instructionOf(rom_[pc_]);
  return i && i->operand != Operand::None && pc_ + 1 <= high_;
}

// The first of the stack faults that instruction i meets, in their
// priority, from what its stack shapes in the table take and leave; none
// when the stacks hold what it needs.
std::optional<FaultKind> Processor::stackFault(const InstructionInfo& i) const {
  if (dsp_ < i.dataTaken()) return FaultKind::DataUnderflow;
  if (rsp_ < i.returnTaken()) return FaultKind::ReturnUnderflow;
  if (dsp_ + i.dataGrowth() > kStackDepth) return FaultKind::DataOverflow;
  if (rsp_ + i.returnGrowth() > kStackDepth) return FaultKind::ReturnOverflow;
  return std::nullopt;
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

// Kept out of run(), which calls it on its slow path: inlined there, it
// costs run()'s loop a fifth of its speed (bench/sim-run).
[[gnu::noinline]] Stop Processor::step() {
  if (stopped()) return halted_ ? Stop::Halted : Stop::Faulted;
  uint16_t word = rom_[pc_];
  const InstructionInfo* i = instructionOf(word);
  ++cycle_;
  ++clock_;
  if (!i) return fail(FaultKind::Unknown, false, pc_ + 1);
  if (i->operand != Operand::None) return stepOperand(*i);
  return stepPlain(*i);
}

// JMP, CALL, JZ, drjne, LIT and the wait branches: the first clock asks for
// the operand, the second does the work.
Stop Processor::stepOperand(const InstructionInfo& i) {
  if (pc_ + 1 > high_) return fail(FaultKind::Outside, false, pc_ + 1);
  ++clock_;
  uint16_t operand = rom_[pc_ + 1];
  uint32_t next = pc_ + 2;
  if (std::optional<FaultKind> f = stackFault(i)) {
    return fail(*f, true, i.flow == Flow::Jump ? operand : next);
  }
  switch (i.code) {
    case Jmp:
      next = operand;
      break;
    case Call:
      if (operand > high_) return fail(FaultKind::Outside, true, operand);
      ret_[rsp_++] = static_cast<uint16_t>(next);
      next = operand;
      break;
    case Jz:
      if (data_[dsp_ - 1] == 0) next = operand;
      if (next > high_) return fail(FaultKind::Outside, true, next);
      --dsp_;
      break;
    case Drjne: {
      bool again = ret_[rsp_ - 1] != 1;
      if (again) next = operand;
      if (next > high_) return fail(FaultKind::Outside, true, next);
      if (again) {
        --ret_[rsp_ - 1];
      } else {
        --rsp_;
      }
      break;
    }
    case Lit:
      if (next > high_) return fail(FaultKind::Outside, true, next);
      data_[dsp_++] = operand;
      break;
    default:  // the wait branches
      if (waitTaken(i.word(), inputs_)) next = operand;
      break;
  }
  if (next > high_) return fail(FaultKind::Outside, true, next);
  pc_ = next;
  return Stop::Ran;
}

// The instructions of one clock.
Stop Processor::stepPlain(const InstructionInfo& i) {
  if (i.code == Halt) {
    halted_ = true;
    return Stop::Halted;
  }
  uint32_t next = pc_ + 1;
  if (std::optional<FaultKind> f = stackFault(i)) return fail(*f, false, next);
  if (i.code == Ret) {
    next = ret_[rsp_ - 1];
    if (next > high_) return fail(FaultKind::Outside, false, next);
    --rsp_;
    pc_ = next;
    return Stop::Ran;
  }
  if (next > high_) return fail(FaultKind::Outside, false, next);
  uint16_t* d = data_.data();
  uint16_t* r = ret_.data();
  switch (i.code) {
    case Dup: d[dsp_] = d[dsp_ - 1]; ++dsp_; break;
    case Drop: --dsp_; break;
    case Swap: std::swap(d[dsp_ - 1], d[dsp_ - 2]); break;
    case Over: d[dsp_] = d[dsp_ - 2]; ++dsp_; break;
    case Plus: --dsp_; d[dsp_ - 1] = static_cast<uint16_t>(d[dsp_ - 1] + d[dsp_]); break;
    case Minus: --dsp_; d[dsp_ - 1] = static_cast<uint16_t>(d[dsp_ - 1] - d[dsp_]); break;
    case Andd: --dsp_; d[dsp_ - 1] &= d[dsp_]; break;
    case Orr: --dsp_; d[dsp_ - 1] |= d[dsp_]; break;
    case Xorr: --dsp_; d[dsp_ - 1] ^= d[dsp_]; break;
    case Inv: d[dsp_ - 1] = static_cast<uint16_t>(~d[dsp_ - 1]); break;
    case Shl: d[dsp_ - 1] = static_cast<uint16_t>(d[dsp_ - 1] << 1); break;
    case Shr:
      d[dsp_ - 1] = static_cast<uint16_t>((d[dsp_ - 1] >> 1) | (d[dsp_ - 1] & 0x8000));
      break;
    case Zeq: d[dsp_ - 1] = d[dsp_ - 1] == 0 ? 0xffff : 0; break;
    case ToR: r[rsp_++] = d[--dsp_]; break;
    case FromR: d[dsp_++] = r[--rsp_]; break;
    case RFetch: d[dsp_++] = r[rsp_ - 1]; break;
    case Outp: output(d[--dsp_]); break;
    case Inp: d[dsp_++] = inputs_; break;
    default: break;
  }
  pc_ = next;
  return Stop::Ran;
}

// The loop of step() for the instructions that cannot fault other than on
// their stacks or targets; anything else goes through step(), which finds
// the same and reports it.
Stop Processor::run(uint64_t untilCycle) {
  if (stopped()) return halted_ ? Stop::Halted : Stop::Faulted;
  const uint8_t* ops = ops_.data();
  const uint16_t* rom = rom_.data();
  uint16_t* d = data_.data();
  uint16_t* r = ret_.data();
  const uint32_t high = high_;
  uint32_t pc = pc_, dsp = dsp_, rsp = rsp_;
  uint64_t cycle = cycle_, clock = clock_;
  Stop stop = Stop::Ran;
  while (cycle < untilCycle) {
    uint8_t op = ops[pc];
    uint16_t operand = rom[pc + 1];  // the padding word after the last cell
    // The codes as Instruction: the same jump table as on the bytes.
    switch (static_cast<Instruction>(op)) {
      case Halt: goto slow;
      case Jmp: if (operand > high) goto slow; pc = operand; clock += 2; break;
      case Call:
        if (!fits<Call>(dsp, rsp) || operand > high) goto slow;
        r[rsp++] = static_cast<uint16_t>(pc + 2);
        pc = operand;
        clock += 2;
        break;
      case Ret:
        if (!fits<Ret>(dsp, rsp) || r[rsp - 1] > high) goto slow;
        pc = r[--rsp];
        ++clock;
        break;
      case Jz:
        if (!fits<Jz>(dsp, rsp)) goto slow;
        if (d[--dsp] == 0) {
          if (operand > high) { ++dsp; goto slow; }
          pc = operand;
        } else {
          pc += 2;
        }
        clock += 2;
        break;
      case Drjne:
        if (!fits<Drjne>(dsp, rsp)) goto slow;
        if (r[rsp - 1] != 1) {
          if (operand > high) goto slow;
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
          if (operand > high) goto slow;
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
      ZARN_PLAIN(ToR, r[rsp++] = d[--dsp])
      ZARN_PLAIN(FromR, d[dsp++] = r[--rsp])
      ZARN_PLAIN(RFetch, d[dsp++] = r[rsp - 1])
      ZARN_PLAIN(Inp, d[dsp++] = inputs_)
#undef ZARN_PLAIN
      case Outp:
        if (!fits<Outp>(dsp, rsp) || outputs_.size() == kOutputBatch) goto slow;
        outputs_.push_back({cycle, clock, d[--dsp]});
        ++pc;
        ++clock;
        break;
      default: goto slow;  // kSlow, kBreak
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
