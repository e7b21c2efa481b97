#include "sim/rtl_model.h"

#include <utility>

#include "image/instruction_set.h"
#include "sim/processor.h"

namespace zarn {

namespace {

constexpr uint32_t kDepth = Processor::kStackDepth;
constexpr uint32_t kDepthBits = 6;  // for 0 to kDepth
constexpr uint32_t kRamBits = 5;    // the addresses of kDepth words
constexpr uint32_t kMemoryWords = Processor::kMemoryWords;
constexpr uint32_t kBitClocks = kDefaultBitClocks;

uint32_t bitsFor(uint32_t n) {
  uint32_t bits = 1;
  while ((1u << bits) < n) ++bits;
  return bits;
}

using enum Instruction;

// zarn_cpu decodes the low 7 bits of a code: low() in VHDL.
constexpr uint32_t low(Instruction i) { return wordOf(i) & 0x7f; }
// The group of a code, bits 6..4: control, waits, data stack, arithmetic,
// return stack, ports.
constexpr uint32_t group(uint32_t c) { return c >> 4; }

// A ROM whose words set no bit but bits 0 and 1 gets a cell more, X"0004",
// in the design: GHDL's synthesis would make it a constant of zeros.
bool narrow(std::span<const uint16_t> rom) {
  uint16_t bits = 0;
  for (uint16_t w : rom) bits |= w;
  return (bits & ~3u) == 0;
}

}  // namespace

// What the instruction of this clock does: the process decode and the
// error signals of zarn_cpu.
struct RtlModel::Decode {
  uint32_t nextCell = 0;
  uint16_t tNext = 0, rNext = 0;
  bool tWe = false, rWe = false;
  bool dPush = false, dPop = false, dPut = false, rPush = false, rPop = false;
  bool opndNext = false, outpNow = false, haltNow = false;
  bool dNeed1 = false, dNeed2 = false, rNeed1 = false;
  bool dRoom = false;  // KEY's push, when its wait ends
  bool memCheck = false, memWrite = false, sendNow = false, takeNow = false;
  bool memBad = false;
  bool error = false;
};

RtlModel::RtlModel(std::span<const uint16_t> rom, bool stackRam, std::vector<Stimulus> changes,
                   uint64_t maxCycles, std::vector<SerialInput> serial)
    : lastCell_(static_cast<uint32_t>(rom.size() - 1)),
      aw_(bitsFor(static_cast<uint32_t>(rom.size() + (narrow(rom) ? 1 : 0)))),
      stackRam_(stackRam),
      changes_(std::move(changes)),
      maxCycles_(maxCycles),
      memory_(size_t{1} << bitsFor(kMemoryWords), 0),
      serial_(std::move(serial)) {
  rom_.assign(rom.begin(), rom.end());
  if (narrow(rom)) rom_.push_back(0x0004);
  rom_.resize(size_t{1} << aw_, 0);
  for (Stack* s : {&data_, &return_}) {
    s->mem.assign(stackRam_ ? (1u << kRamBits) : kDepth - 1, 0);
    s->qDefined = !stackRam_;  // the RAM's registered output is undefined at first
  }
}

uint16_t RtlModel::top(const Stack& s) const { return stackRam_ ? s.q : s.mem[0]; }

RtlModel::Decode RtlModel::decode() const {
  Decode d;
  d.nextCell = (pc_ + 1) & 0xffff;
  d.tNext = t_;
  d.rNext = r_;
  if (opnd_) {
    decodeOperand(d);
  } else {
    decodeInstruction(d);
  }
  findErrors(d);
  return d;
}

// The second clock of an instruction with an operand: romQ_ is the operand.
void RtlModel::decodeOperand(Decode& d) const {
  uint16_t n = top(data_), rn = top(return_);
  uint32_t pc1 = (pc_ + 1) & 0xffff;
  uint32_t o = op_ & 0x7f;
  if (o == low(Jmp)) {
    d.nextCell = romQ_;
  } else if (o == low(Call)) {
    d.nextCell = romQ_;
    d.rNext = static_cast<uint16_t>(pc1);
    d.rWe = d.rPush = true;
  } else if (o == low(Jz)) {
    d.dNeed1 = true;
    d.tNext = n;
    d.tWe = d.dPop = true;
    if (t_ == 0) d.nextCell = romQ_;
  } else if (o == low(Drjne)) {
    d.rNeed1 = d.rWe = true;
    if (r_ == 1) {
      d.rNext = rn;
      d.rPop = true;
    } else {
      d.rNext = static_cast<uint16_t>(r_ - 1);
      d.nextCell = romQ_;
    }
  } else if (o == low(Lit)) {
    d.tNext = romQ_;
    d.tWe = d.dPush = true;
  } else if (group(o) == group(low(Fetch))) {
    // the second clock of FETCH or STORE: the ROM reads pc again
    d.nextCell = pc_;
    d.tNext = o == low(Fetch) ? memQ_ : n;
    d.tWe = true;
    d.dPop = o != low(Fetch);
  } else if ((((inputs_ >> ((o >> 1) & 3)) ^ o) & 1) != 0) {
    d.nextCell = romQ_;  // a wait branch, or any other code in the second clock
  }
}

// The first clock of an instruction: romQ_ is its word.
void RtlModel::decodeInstruction(Decode& d) const {
  uint32_t c = romQ_ & 0x7f;
  if (romQ_ == wordOf(Halt)) {  // the whole word: 0x2000 is none
    d.haltNow = true;
    d.nextCell = pc_;
  } else if (c == low(Ret)) {
    d.rNeed1 = true;
    d.nextCell = r_;
    d.rNext = top(return_);
    d.rWe = d.rPop = true;
  } else if (group(c) <= group(low(Jb0Hi))) {
    d.opndNext = true;
  } else if (group(c) == group(low(Fetch))) {
    decodeMemory(c, d);
  } else if (group(c) == group(low(Dup))) {
    decodeDataStack(c, d);
  } else if (group(c) == group(low(Plus))) {
    decodeArithmetic(c, d);
  } else if (group(c) == group(low(ToR))) {
    decodeReturnStack(c, d);
  } else if (group(c) == group(low(Outp))) {
    decodePorts(c, d);
  }
}

// FETCH and STORE, whose first clock gives the data memory address T.
void RtlModel::decodeMemory(uint32_t c, Decode& d) const {
  d.opndNext = d.memCheck = true;
  if (c == low(Fetch)) {
    d.dNeed1 = true;
  } else if (c == low(Store)) {
    d.dNeed2 = d.memWrite = true;
    d.tNext = top(data_);
    d.tWe = d.dPop = true;
  }
}

void RtlModel::decodeDataStack(uint32_t c, Decode& d) const {
  uint16_t n = top(data_);
  if (c == low(Dup)) {
    d.dNeed1 = d.dPush = true;
  } else if (c == low(Drop)) {
    d.dNeed1 = true;
    d.tNext = n;
    d.tWe = d.dPop = true;
  } else if (c == low(Swap)) {
    d.dNeed2 = true;
    d.tNext = n;
    d.tWe = d.dPut = true;
  } else if (c == low(Over)) {
    d.dNeed2 = true;
    d.tNext = n;
    d.tWe = d.dPush = true;
  }
}

void RtlModel::decodeArithmetic(uint32_t c, Decode& d) const {
  uint16_t n = top(data_);
  if (c <= low(Xorr) || c >= low(Eq)) {  // PLUS to XORR, the comparisons: two entries
    d.dNeed2 = d.dPop = true;
  } else {
    d.dNeed1 = true;
  }
  uint16_t a = 0;
  switch (c) {
    case low(Plus): a = static_cast<uint16_t>(n + t_); break;
    case low(Minus): a = static_cast<uint16_t>(n - t_); break;
    case low(Andd): a = n & t_; break;
    case low(Orr): a = n | t_; break;
    case low(Xorr): a = n ^ t_; break;
    case low(Inv): a = static_cast<uint16_t>(~t_); break;
    case low(Shl): a = static_cast<uint16_t>(t_ << 1); break;
    case low(Shr): a = static_cast<uint16_t>((t_ >> 1) | (t_ & 0x8000)); break;
    case low(Eq): a = n == t_ ? 0xffff : 0; break;
    case low(Lt): a = static_cast<int16_t>(n) < static_cast<int16_t>(t_) ? 0xffff : 0; break;
    case low(Ult): a = n < t_ ? 0xffff : 0; break;
    default: a = t_ == 0 ? 0xffff : 0; break;  // ZEQ, and the codes after it
  }
  d.tNext = a;
  d.tWe = true;
}

void RtlModel::decodeReturnStack(uint32_t c, Decode& d) const {
  if (c == low(ToR)) {
    d.dNeed1 = true;
    d.tNext = top(data_);
    d.tWe = d.dPop = true;
    d.rNext = t_;
    d.rWe = d.rPush = true;
  } else if (c == low(FromR)) {
    d.rNeed1 = true;
    d.tNext = r_;
    d.tWe = d.dPush = true;
    d.rNext = top(return_);
    d.rWe = d.rPop = true;
  } else if (c == low(RFetch)) {
    d.rNeed1 = true;
    d.tNext = r_;
    d.tWe = d.dPush = true;
  }
}

// OUTP and INP, and the serial port's EMIT, KEY and KEYQ.
void RtlModel::decodePorts(uint32_t c, Decode& d) const {
  uint16_t n = top(data_);
  if (c == low(Outp)) {
    d.dNeed1 = d.outpNow = true;
    d.tNext = n;
    d.tWe = d.dPop = true;
  } else if (c == low(Inp)) {
    d.tNext = inputs_;
    d.tWe = d.dPush = true;
  } else if (c == low(Emit)) {
    d.dNeed1 = true;
    if (txLeft_ != 0) {  // the transmitter is busy: this cell again
      d.nextCell = pc_;
    } else {
      d.sendNow = true;
      d.tNext = n;
      d.tWe = d.dPop = true;
    }
  } else if (c == low(Key)) {
    d.dRoom = true;
    if (!rxFull_) {  // no byte yet: this cell again
      d.nextCell = pc_;
    } else {
      d.takeNow = true;
      d.tNext = rxData_;
      d.tWe = d.dPush = true;
    }
  } else if (c == low(KeyQ)) {
    d.tNext = rxFull_ ? 0xffff : 0;
    d.tWe = d.dPush = true;
  }
}

// The error signals, from what the instruction needs and the state it
// finds.
void RtlModel::findErrors(Decode& d) const {
  bool unknown = !opnd_ && instructionOf(romQ_) == nullptr;
  bool outside = d.nextCell > lastCell_;
  bool dUnder = (d.dNeed1 && dsp_ == 0) || (d.dNeed2 && dsp_ < 2);
  bool dOver = (d.dPush || d.dRoom) && dsp_ == kDepth;
  d.memBad = d.memCheck && t_ >= kMemoryWords;
  bool rUnder = d.rNeed1 && rsp_ == 0;
  bool rOver = d.rPush && rsp_ == kDepth;
  d.error = unknown || outside || dUnder || dOver || rUnder || rOver || d.memBad;
}

// zarn_stack at a rising edge, its enables already gated by run.
void RtlModel::clockStack(Stack& s, bool ram, bool push, bool pop, bool put, uint16_t d) {
  if (ram) {
    uint32_t mask = (1u << kRamBits) - 1;
    uint32_t addr = push ? (s.p + 1) & mask : pop ? (s.p - 1) & mask : s.p;
    s.p = addr;
    if (push || put) {
      s.mem[addr] = d;
      s.q = d;
    } else {
      s.q = s.mem[addr];
    }
    s.qDefined = true;
    return;
  }
  if (push) {
    for (size_t i = s.mem.size() - 1; i > 0; --i) s.mem[i] = s.mem[i - 1];
    s.mem[0] = d;
  } else if (pop) {
    for (size_t i = 0; i + 1 < s.mem.size(); ++i) s.mem[i] = s.mem[i + 1];
  } else if (put) {
    s.mem[0] = d;
  }
}

// zarn_serial at a rising edge: the transmitter shifts its frame out, the
// receiver samples the line through two flip-flops and reads each bit in
// its middle, into a buffer of one byte that keeps the first.
void RtlModel::clockSerial(bool send, bool take, uint8_t byte) {
  if (rst_) {
    txFrame_ = 0x3ff;
    txLeft_ = 0;
  } else if (txLeft_ == 0) {
    if (send) {
      txFrame_ = static_cast<uint16_t>(0x200 | byte << 1);
      txTimer_ = kBitClocks - 1;
      txLeft_ = 10;
    }
  } else if (txTimer_ == 0) {
    txFrame_ = static_cast<uint16_t>(0x200 | txFrame_ >> 1);
    txTimer_ = kBitClocks - 1;
    --txLeft_;
  } else {
    --txTimer_;
  }
  bool sync = rxSync_;
  rxSync_ = rxMeta_;
  rxMeta_ = rxd_;
  if (rst_) {
    rxLeft_ = 0;
    rxFull_ = false;
    return;
  }
  bool full = rxFull_;
  if (take) rxFull_ = false;
  if (rxLeft_ == 0) {
    if (!sync) {
      rxTimer_ = kBitClocks / 2 - 1;
      rxLeft_ = 10;
    }
  } else if (rxTimer_ == 0) {
    rxTimer_ = kBitClocks - 1;
    if (rxLeft_ == 1 && (!full || take)) {
      rxData_ = rxShift_;
      rxFull_ = true;
    }
    --rxLeft_;
    rxShift_ = static_cast<uint8_t>((sync ? 0x80 : 0) | rxShift_ >> 1);
  } else {
    --rxTimer_;
  }
}

void RtlModel::rising() {
  Decode d = decode();
  clockMemory(d);
  // a faulting EMIT starts no byte; KEY's take stands, as in zarn_cpu
  clockSerial(d.sendNow && run_ && !d.error, d.takeNow && run_, static_cast<uint8_t>(t_));
  uint32_t romAddr = rst_ ? 0 : d.nextCell & ((1u << aw_) - 1);
  clockOutputPort(d);
  // the stacks, with the enables of this clock
  bool wasRun = run_;
  clockStack(data_, stackRam_, d.dPush && wasRun, d.dPop && wasRun, d.dPut && wasRun, t_);
  clockStack(return_, stackRam_, d.rPush && wasRun, d.rPop && wasRun, false, r_);
  clockRegisters(d);
  romQ_ = rom_[romAddr];
  romQDefined_ = true;
}

// zarn_memory: the word at T's address comes out, except while STORE
// writes N there: then q keeps its word, as the block RAM's port is used.
void RtlModel::clockMemory(const Decode& d) {
  uint32_t memMask = static_cast<uint32_t>(memory_.size() - 1);
  uint32_t memAddr = t_ & memMask;
  if (d.memWrite && run_ && !d.memBad) {
    memory_[memAddr] = top(data_);
  } else {
    memQ_ = memory_[memAddr];
    memQDefined_ = true;
  }
}

// output_port, read before the registers change.
void RtlModel::clockOutputPort(const Decode& d) {
  outValid_ = false;
  outValidDefined_ = true;
  if (rst_) {
    outData_ = 0;
    outDataDefined_ = true;
  } else if (run_ && d.outpNow) {
    outData_ = t_;
    outDataDefined_ = true;
    outValid_ = !d.error;  // none when OUTP faults
  }
}

// The processes control, tops and depths of zarn_cpu; the ROM's output
// still holds the word of this clock.
void RtlModel::clockRegisters(const Decode& d) {
  if (rst_) {
    run_ = true;
    opnd_ = false;
    pc_ = 0;
    halted_ = fault_ = false;
    t_ = r_ = 0;
    dsp_ = rsp_ = 0;
    cycles_ = 0;
    return;
  }
  if (!run_) return;
  bool oldOpnd = opnd_;
  if (!oldOpnd) ++cycles_;
  opnd_ = d.opndNext;
  if (!oldOpnd) op_ = romQ_;
  pc_ = d.nextCell & ((1u << aw_) - 1);
  if (d.haltNow) {
    halted_ = true;
    run_ = false;
  }
  if (d.error) {
    fault_ = true;
    run_ = false;
  }
  if (d.tWe) t_ = d.tNext;
  if (d.rWe) r_ = d.rNext;
  if (d.dPush) {
    dsp_ = (dsp_ + 1) & ((1u << kDepthBits) - 1);
  } else if (d.dPop) {
    dsp_ = (dsp_ - 1) & ((1u << kDepthBits) - 1);
  }
  if (d.rPush) {
    rsp_ = (rsp_ + 1) & ((1u << kDepthBits) - 1);
  } else if (d.rPop) {
    rsp_ = (rsp_ - 1) & ((1u << kDepthBits) - 1);
  }
}

// The testbench and the processor's checks at a falling edge; false when
// the run ends here.
bool RtlModel::falling() {
  if (fault_) return false;
  readTransmitLine();
  // A halt ends the run once no frame is being read.
  if (halted_ && readBit_ == 0) return false;
  if (run_ && !opnd_ && maxCycles_ > 0 && cycles_ == maxCycles_) return false;
  bool step = run_ && !opnd_;
  if (step) {
    while (nextChange_ < changes_.size() && changes_[nextChange_].cycle <= stepCycle_) {
      inputs_ = changes_[nextChange_++].bits;
    }
  }
  driveReceiveLine(step);
  if (step) ++stepCycle_;
  if (time_ == 10) rst_ = false;
  return true;
}

// The testbench's terminal on the transmit line: a low level starts a
// frame, each bit is read in its middle.
void RtlModel::readTransmitLine() {
  bool txd = (txFrame_ & 1) != 0;
  if (readBit_ == 0) {
    if (!txd && !rst_) {
      readBit_ = 1;
      readWait_ = kBitClocks / 2 + kBitClocks;
    }
    return;
  }
  if (--readWait_ != 0) return;
  if (readBit_ <= 8) {
    ++readBit_;
    readWait_ = kBitClocks;
  } else {
    readBit_ = 0;  // the stop bit
  }
}

// The testbench's receive line: the bytes whose cycle has come wait for
// it, and go out one frame after another, a bit each kBitClocks clocks.
void RtlModel::driveReceiveLine(bool step) {
  while (step && nextByte_ < serial_.size() && serial_[nextByte_].cycle <= stepCycle_) {
    waiting_.push_back(serial_[nextByte_++].byte);
  }
  if (lineBits_ > 0 && --lineClocks_ == 0) {
    lineFrame_ = static_cast<uint16_t>(0x200 | lineFrame_ >> 1);
    --lineBits_;
    lineClocks_ = kBitClocks;
  }
  if (lineBits_ == 0 && firstWaiting_ < waiting_.size()) {
    lineFrame_ = static_cast<uint16_t>(0x200 | waiting_[firstWaiting_++] << 1);
    lineBits_ = 10;
    lineClocks_ = kBitClocks;
  }
  rxd_ = lineBits_ == 0 || (lineFrame_ & 1) != 0;
}

bool RtlModel::advance() {
  time_ += 5;
  clk_ = !clk_;
  if (clk_) {
    rising();
    return true;
  }
  return falling();
}

uint32_t RtlModel::width(Wave w) const {
  switch (w) {
    case Wave::Inputs: return 4;
    case Wave::OutData: case Wave::Ir: case Wave::T: case Wave::N: case Wave::R:
    case Wave::Rn: case Wave::RomQ: return 16;
    case Wave::Pc: return aw_;
    case Wave::Dsp: case Wave::Rsp: return kDepthBits;
    case Wave::MemQ: return 16;
    case Wave::RxByte: return 8;
    default: return 1;
  }
}

Level RtlModel::level(Wave w) const {
  auto bit = [](bool b) { return Level{b ? 1u : 0u, true}; };
  switch (w) {
    case Wave::Clk: return bit(clk_);
    case Wave::Rst: return bit(rst_);
    case Wave::Inputs: return {inputs_, true};
    case Wave::OutData: return {outData_, outDataDefined_};
    case Wave::OutValid: return {outValid_, outValidDefined_};
    case Wave::Halted: return bit(halted_);
    case Wave::Fault: return bit(fault_);
    case Wave::Step: return bit(run_ && !opnd_);
    case Wave::Pc: return {pc_, true};
    case Wave::Ir: return opnd_ ? Level{op_, true} : Level{romQ_, romQDefined_};
    case Wave::T: return {t_, true};
    case Wave::N: return {top(data_), data_.qDefined};
    case Wave::R: return {r_, true};
    case Wave::Rn: return {top(return_), return_.qDefined};
    case Wave::Dsp: return {dsp_, true};
    case Wave::Rsp: return {rsp_, true};
    case Wave::Opnd: return bit(opnd_);
    case Wave::RomQ: return {romQ_, romQDefined_};
    case Wave::Rxd: return bit(rxd_);
    case Wave::Txd: return bit((txFrame_ & 1) != 0);
    case Wave::MemQ: return {memQ_, memQDefined_};
    case Wave::TxBusy: return bit(txLeft_ != 0);
    case Wave::RxReady: return bit(rxFull_);
    case Wave::RxByte: return {rxData_, true};
  }
  return {};
}

namespace {

constexpr const char* kNames[kWaves] = {
    "clk", "rst",   "inputs", "out_data", "out_valid", "halted",  "fault",    "step",
    "rxd", "txd",   "pc",     "ir",       "t",         "n",       "r",        "rn",
    "dsp", "rsp",   "opnd",   "rom_q",    "mem_q",     "tx_busy", "rx_ready", "rx_byte"};
constexpr size_t kPorts = 10;  // the first, in the testbench's scope

std::string valueText(Level v, uint32_t width, char id) {
  std::string bits;
  for (uint32_t i = width; i-- > 0;) {
    bits += v.defined ? static_cast<char>('0' + ((v.bits >> i) & 1)) : 'U';
  }
  if (width == 1) return bits + id + "\n";
  return "b" + bits + " " + id + "\n";
}

}  // namespace

std::string writeVcd(RtlModel& model) {
  std::string vcd = "$timescale\n  1 fs\n$end\n$scope module zarn_tb $end\n";
  auto declare = [&](size_t i) {
    uint32_t width = model.width(static_cast<Wave>(i));
    std::string name = kNames[i];
    if (width > 1) name += "[" + std::to_string(width - 1) + ":0]";
    vcd += "$var reg " + std::to_string(width) + " " + static_cast<char>('!' + i) + " " + name +
           " $end\n";
  };
  for (size_t i = 0; i < kPorts; ++i) declare(i);
  vcd += "$scope module cpu $end\n";
  for (size_t i = kPorts; i < kWaves; ++i) declare(i);
  vcd += "$upscope $end\n$upscope $end\n$enddefinitions $end\n";
  Level shown[kWaves];
  bool first = true;
  do {
    std::string changes;
    for (size_t i = 0; i < kWaves; ++i) {
      Level v = model.level(static_cast<Wave>(i));
      if (first || !(v == shown[i])) {
        changes += valueText(v, model.width(static_cast<Wave>(i)), static_cast<char>('!' + i));
        shown[i] = v;
      }
    }
    if (!changes.empty()) vcd += "#" + std::to_string(model.timeFs()) + "\n" + changes;
    first = false;
  } while (model.advance());
  return vcd;
}

}  // namespace zarn
