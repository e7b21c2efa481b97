#include "sim/processor.h"

#include <utility>

#include "image/instruction_set.h"

namespace zarn {

namespace {

// Codes of ops_ beyond those of the instructions, which all lie below 0x60.
constexpr uint8_t kSlow = 0xff;
constexpr uint8_t kBreak = 0xfe;

// The wait branch of code taken: input bit (code >> 1) & 3 is high, or low
// when bit 0 of the code is set.
bool waitTaken(uint16_t code, uint8_t inputs) {
  return (((inputs >> ((code >> 1) & 3)) ^ code) & 1) != 0;
}

}  // namespace

Processor::Processor(std::vector<uint16_t> rom, uint32_t memoryWords, uint32_t bitClocks)
    : rom_(std::move(rom)),
      ops_(rom_.size()),
      breakpoints_(rom_.size()),
      high_(static_cast<uint32_t>(rom_.size() - 1)),
      memory_(memoryWords),
      serial_(bitClocks) {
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
  if (i->code != 0 && after > high_) return kSlow;
  return static_cast<uint8_t>(i->code);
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

Stop Processor::step() {
  if (stopped()) return halted_ ? Stop::Halted : Stop::Faulted;
  uint16_t word = rom_[pc_];
  const InstructionInfo* i = instructionOf(word);
  ++cycle_;
  ++clock_;
  if (!i) return fail(FaultKind::Unknown, false, pc_ + 1);
  if (i->operand != Operand::None) return stepOperand(word);
  if (word >= 0x52 && word <= 0x54) return stepSerial(word);
  return stepPlain(word);
}

// EMIT, KEY and KEYQ, in one clock each; EMIT while the transmitter is busy
// and KEY while no byte is there stay at their cell for another round.
Stop Processor::stepSerial(uint16_t word) {
  uint64_t now = clock_ - 1;
  uint32_t next = pc_ + 1;
  if (word == 0x52) {  // EMIT
    if (dsp_ == 0) return fail(FaultKind::DataUnderflow, false, next);
    bool busy = serial_.busy(now);
    if (busy) next = pc_;
    if (next > high_) return fail(FaultKind::Outside, false, next);
    if (!busy) {
      serial_.send(now);
      sent_.push_back({cycle_ - 1, now, static_cast<uint8_t>(data_[--dsp_])});
    }
  } else {
    if (dsp_ == kStackDepth) return fail(FaultKind::DataOverflow, false, next);
    bool ready = serial_.ready(now);
    if (word == 0x53 && !ready) next = pc_;  // KEY
    if (next > high_) return fail(FaultKind::Outside, false, next);
    if (word == 0x54) {
      data_[dsp_++] = ready ? 0xffff : 0;
    } else if (ready) {
      data_[dsp_++] = serial_.byte();
      serial_.take(now);
    }
  }
  pc_ = next;
  return Stop::Ran;
}

// JMP, CALL, JZ, drjne, LIT and the wait branches: the first clock asks for
// the operand, the second does the work.
Stop Processor::stepOperand(uint16_t word) {
  if (pc_ + 1 > high_) return fail(FaultKind::Outside, false, pc_ + 1);
  ++clock_;
  uint16_t operand = rom_[pc_ + 1];
  uint32_t next = pc_ + 2;
  switch (word) {
    case 0x01:  // JMP
      next = operand;
      break;
    case 0x02:  // CALL
      if (rsp_ == kStackDepth) return fail(FaultKind::ReturnOverflow, true, operand);
      if (operand > high_) return fail(FaultKind::Outside, true, operand);
      ret_[rsp_++] = static_cast<uint16_t>(next);
      next = operand;
      break;
    case 0x04:  // JZ
      if (dsp_ == 0) return fail(FaultKind::DataUnderflow, true, next);
      if (data_[dsp_ - 1] == 0) next = operand;
      if (next > high_) return fail(FaultKind::Outside, true, next);
      --dsp_;
      break;
    case 0x05: {  // drjne
      if (rsp_ == 0) return fail(FaultKind::ReturnUnderflow, true, next);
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
    case 0x06:  // LIT
      if (dsp_ == kStackDepth) return fail(FaultKind::DataOverflow, true, next);
      if (next > high_) return fail(FaultKind::Outside, true, next);
      data_[dsp_++] = operand;
      break;
    default:  // the wait branches
      if (waitTaken(word, inputs_)) next = operand;
      break;
  }
  if (next > high_) return fail(FaultKind::Outside, true, next);
  pc_ = next;
  return Stop::Ran;
}

// The instructions of one clock.
Stop Processor::stepPlain(uint16_t word) {
  if (word == 0x00) {  // HALT
    halted_ = true;
    return Stop::Halted;
  }
  uint32_t next = pc_ + 1;
  if (word == 0x03) {  // RET
    if (rsp_ == 0) return fail(FaultKind::ReturnUnderflow, false, next);
    next = ret_[rsp_ - 1];
    if (next > high_) return fail(FaultKind::Outside, false, next);
    --rsp_;
    pc_ = next;
    return Stop::Ran;
  }
  // What the instruction needs and leaves: data entries it reads, pushes
  // on each stack, return entries it reads.
  uint32_t dataNeed = 0, returnNeed = 0;
  bool dataPush = false, returnPush = false;
  switch (word) {
    case 0x20: case 0x23: dataNeed = word == 0x20 ? 1 : 2; dataPush = true; break;
    case 0x21: case 0x35: case 0x36: case 0x37: case 0x38: case 0x50: dataNeed = 1; break;
    case 0x22: case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: dataNeed = 2; break;
    case 0x39: case 0x3a: case 0x3b: case 0x61: dataNeed = 2; break;
    case 0x60: dataNeed = 1; break;
    case 0x40: dataNeed = 1; returnPush = true; break;
    case 0x41: case 0x42: returnNeed = 1; dataPush = true; break;
    case 0x51: dataPush = true; break;
    default: break;
  }
  if (dsp_ < dataNeed) return fail(FaultKind::DataUnderflow, false, next);
  if (rsp_ < returnNeed) return fail(FaultKind::ReturnUnderflow, false, next);
  if (dataPush && dsp_ == kStackDepth) return fail(FaultKind::DataOverflow, false, next);
  if (returnPush && rsp_ == kStackDepth) return fail(FaultKind::ReturnOverflow, false, next);
  bool memory = word == 0x60 || word == 0x61;
  if (memory && data_[dsp_ - 1] >= memory_.size()) {
    return fail(FaultKind::Memory, false, next);
  }
  if (next > high_) return fail(FaultKind::Outside, false, next);
  if (memory) ++clock_;
  uint16_t* d = data_.data();
  uint16_t* r = ret_.data();
  switch (word) {
    case 0x20: d[dsp_] = d[dsp_ - 1]; ++dsp_; break;
    case 0x21: --dsp_; break;
    case 0x22: std::swap(d[dsp_ - 1], d[dsp_ - 2]); break;
    case 0x23: d[dsp_] = d[dsp_ - 2]; ++dsp_; break;
    case 0x30: --dsp_; d[dsp_ - 1] = static_cast<uint16_t>(d[dsp_ - 1] + d[dsp_]); break;
    case 0x31: --dsp_; d[dsp_ - 1] = static_cast<uint16_t>(d[dsp_ - 1] - d[dsp_]); break;
    case 0x32: --dsp_; d[dsp_ - 1] &= d[dsp_]; break;
    case 0x33: --dsp_; d[dsp_ - 1] |= d[dsp_]; break;
    case 0x34: --dsp_; d[dsp_ - 1] ^= d[dsp_]; break;
    case 0x35: d[dsp_ - 1] = static_cast<uint16_t>(~d[dsp_ - 1]); break;
    case 0x36: d[dsp_ - 1] = static_cast<uint16_t>(d[dsp_ - 1] << 1); break;
    case 0x37:
      d[dsp_ - 1] = static_cast<uint16_t>((d[dsp_ - 1] >> 1) | (d[dsp_ - 1] & 0x8000));
      break;
    case 0x38: d[dsp_ - 1] = d[dsp_ - 1] == 0 ? 0xffff : 0; break;
    case 0x39: --dsp_; d[dsp_ - 1] = d[dsp_ - 1] == d[dsp_] ? 0xffff : 0; break;
    case 0x3a:
      --dsp_;
      d[dsp_ - 1] = static_cast<int16_t>(d[dsp_ - 1]) < static_cast<int16_t>(d[dsp_]) ? 0xffff : 0;
      break;
    case 0x3b: --dsp_; d[dsp_ - 1] = d[dsp_ - 1] < d[dsp_] ? 0xffff : 0; break;
    case 0x60: d[dsp_ - 1] = memory_[d[dsp_ - 1]]; break;
    case 0x61: memory_[d[dsp_ - 1]] = d[dsp_ - 2]; dsp_ -= 2; break;
    case 0x40: r[rsp_++] = d[--dsp_]; break;
    case 0x41: d[dsp_++] = r[--rsp_]; break;
    case 0x42: d[dsp_++] = r[rsp_ - 1]; break;
    case 0x50: output(d[--dsp_]); break;
    case 0x51: d[dsp_++] = inputs_; break;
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
  uint16_t* mem = memory_.data();
  const size_t words = memory_.size();
  const uint32_t high = high_;
  uint32_t pc = pc_, dsp = dsp_, rsp = rsp_;
  uint64_t cycle = cycle_, clock = clock_;
  Stop stop = Stop::Ran;
  while (cycle < untilCycle) {
    uint8_t op = ops[pc];
    uint16_t operand = rom[pc + 1];  // the padding word after the last cell
    switch (op) {
      case 0x00: goto slow;  // HALT
      case 0x01: if (operand > high) goto slow; pc = operand; clock += 2; break;
      case 0x02:
        if (rsp == kStackDepth || operand > high) goto slow;
        r[rsp++] = static_cast<uint16_t>(pc + 2);
        pc = operand;
        clock += 2;
        break;
      case 0x03:
        if (rsp == 0 || r[rsp - 1] > high) goto slow;
        pc = r[--rsp];
        ++clock;
        break;
      case 0x04:
        if (dsp == 0) goto slow;
        if (d[--dsp] == 0) {
          if (operand > high) { ++dsp; goto slow; }
          pc = operand;
        } else {
          pc += 2;
        }
        clock += 2;
        break;
      case 0x05:
        if (rsp == 0) goto slow;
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
      case 0x06:
        if (dsp == kStackDepth) goto slow;
        d[dsp++] = operand;
        pc += 2;
        clock += 2;
        break;
      case 0x10: case 0x11: case 0x12: case 0x13:
      case 0x14: case 0x15: case 0x16: case 0x17:
        if (waitTaken(op, inputs_)) {
          if (operand > high) goto slow;
          pc = operand;
        } else {
          pc += 2;
        }
        clock += 2;
        break;
#define ZARN_PLAIN(code, cond, action) \
  case code:                          \
    if (!(cond)) goto slow;           \
    action;                           \
    ++pc;                             \
    ++clock;                          \
    break;
      ZARN_PLAIN(0x20, dsp >= 1 && dsp < kStackDepth, (d[dsp] = d[dsp - 1], ++dsp))
      ZARN_PLAIN(0x21, dsp >= 1, --dsp)
      ZARN_PLAIN(0x22, dsp >= 2, std::swap(d[dsp - 1], d[dsp - 2]))
      ZARN_PLAIN(0x23, dsp >= 2 && dsp < kStackDepth, (d[dsp] = d[dsp - 2], ++dsp))
      ZARN_PLAIN(0x30, dsp >= 2, (--dsp, d[dsp - 1] = static_cast<uint16_t>(d[dsp - 1] + d[dsp])))
      ZARN_PLAIN(0x31, dsp >= 2, (--dsp, d[dsp - 1] = static_cast<uint16_t>(d[dsp - 1] - d[dsp])))
      ZARN_PLAIN(0x32, dsp >= 2, (--dsp, d[dsp - 1] &= d[dsp]))
      ZARN_PLAIN(0x33, dsp >= 2, (--dsp, d[dsp - 1] |= d[dsp]))
      ZARN_PLAIN(0x34, dsp >= 2, (--dsp, d[dsp - 1] ^= d[dsp]))
      ZARN_PLAIN(0x35, dsp >= 1, d[dsp - 1] = static_cast<uint16_t>(~d[dsp - 1]))
      ZARN_PLAIN(0x36, dsp >= 1, d[dsp - 1] = static_cast<uint16_t>(d[dsp - 1] << 1))
      ZARN_PLAIN(0x37, dsp >= 1,
                 d[dsp - 1] = static_cast<uint16_t>((d[dsp - 1] >> 1) | (d[dsp - 1] & 0x8000)))
      ZARN_PLAIN(0x38, dsp >= 1, d[dsp - 1] = d[dsp - 1] == 0 ? 0xffff : 0)
      ZARN_PLAIN(0x39, dsp >= 2, (--dsp, d[dsp - 1] = d[dsp - 1] == d[dsp] ? 0xffff : 0))
      ZARN_PLAIN(0x3a, dsp >= 2,
                 (--dsp, d[dsp - 1] = static_cast<int16_t>(d[dsp - 1]) <
                                              static_cast<int16_t>(d[dsp])
                                          ? 0xffff
                                          : 0))
      ZARN_PLAIN(0x3b, dsp >= 2, (--dsp, d[dsp - 1] = d[dsp - 1] < d[dsp] ? 0xffff : 0))
      ZARN_PLAIN(0x40, dsp >= 1 && rsp < kStackDepth, r[rsp++] = d[--dsp])
      ZARN_PLAIN(0x41, rsp >= 1 && dsp < kStackDepth, d[dsp++] = r[--rsp])
      ZARN_PLAIN(0x42, rsp >= 1 && dsp < kStackDepth, d[dsp++] = r[rsp - 1])
      ZARN_PLAIN(0x51, dsp < kStackDepth, d[dsp++] = inputs_)
#undef ZARN_PLAIN
      case 0x60:  // FETCH
        if (dsp == 0 || d[dsp - 1] >= words) goto slow;
        d[dsp - 1] = mem[d[dsp - 1]];
        ++pc;
        clock += 2;
        break;
      case 0x61:  // STORE
        if (dsp < 2 || d[dsp - 1] >= words) goto slow;
        mem[d[dsp - 1]] = d[dsp - 2];
        dsp -= 2;
        ++pc;
        clock += 2;
        break;
      case 0x50:  // OUTP
        if (dsp == 0 || outputs_.size() == kOutputBatch) goto slow;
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
    if (op == 0x50 && outputs_.size() == kOutputBatch) return Stop::OutputFull;
    stop = step();
    if (stop != Stop::Ran) return stop;
    pc = pc_, dsp = dsp_, rsp = rsp_, cycle = cycle_, clock = clock_;
  }
  pc_ = pc, dsp_ = dsp, rsp_ = rsp, cycle_ = cycle, clock_ = clock;
  return stop;
}

}  // namespace zarn
