// The reference processor clock by clock, register by register, as
// zarn_cpu.vhd, zarn_stack.vhd, zarn_memory.vhd and zarn_serial.vhd
// describe it, in zarn_tb's clock, reset, stimuli, receive line and reader
// of the transmit line: for the waveforms of a run. Slower than Processor, which
// runs whole instructions; the two agree on everything that a run shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/serial_input.h"
#include "sim/stimuli.h"

namespace zarn {

// A signal's value as a waveform shows it: its bits, or undefined ('U',
// before the first rising edge).
struct Level {
  uint32_t bits = 0;
  bool defined = true;
  bool operator==(const Level&) const = default;
};

// The signals of the waveforms, in this order.
enum class Wave : uint8_t {
  Clk, Rst, Inputs, OutData, OutValid, Halted, Fault, Step, Rxd, Txd,
  Pc, Ir, T, N, R, Rn, Dsp, Rsp, Opnd, RomQ, MemQ, TxBusy, RxReady, RxByte,
};
inline constexpr size_t kWaves = 24;

class RtlModel {
 public:
  RtlModel(std::span<const uint16_t> rom, bool stackRam, std::vector<Stimulus> changes,
           uint64_t maxCycles, std::vector<SerialInput> serial = {});

  // The width of each signal and its value now.
  uint32_t width(Wave w) const;
  Level level(Wave w) const;
  // Runs to the next edge of the clock, 5 ns on; false once the run has
  // ended at the last one (which the waveforms do not show).
  bool advance();
  uint64_t timeFs() const { return time_ * 1000000; }

 private:
  struct Stack {
    std::vector<uint16_t> mem;  // in RAM: 2^k words; in flip-flops: DEPTH - 1
    uint32_t p = 0;
    uint16_t q = 0;
    bool qDefined;
  };
  struct Decode;
  // zarn_cpu's process decode: the operand clock, or the first clock by
  // the group of c, the code's low seven bits; then the error signals.
  Decode decode() const;
  void decodeOperand(Decode& d) const;
  void decodeInstruction(Decode& d) const;
  void decodeMemory(uint32_t c, Decode& d) const;
  void decodeDataStack(uint32_t c, Decode& d) const;
  void decodeArithmetic(uint32_t c, Decode& d) const;
  void decodeReturnStack(uint32_t c, Decode& d) const;
  void decodePorts(uint32_t c, Decode& d) const;
  void findErrors(Decode& d) const;
  // A rising edge: the clocked processes of the design, in their parts.
  void rising();
  void clockMemory(const Decode& d);
  void clockOutputPort(const Decode& d);
  void clockRegisters(const Decode& d);
  bool falling();
  static void clockStack(Stack& s, bool ram, bool push, bool pop, bool put, uint16_t d);
  uint16_t top(const Stack& s) const;
  void clockSerial(bool send, bool take, uint8_t byte);
  void readTransmitLine();
  void driveReceiveLine(bool step);

  std::vector<uint16_t> rom_;  // padded with HALT to 2^aw_
  uint32_t lastCell_;
  uint32_t aw_;
  bool stackRam_;  // the stacks in RAM, else in flip-flops
  std::vector<Stimulus> changes_;
  size_t nextChange_ = 0;
  uint64_t maxCycles_;

  uint64_t time_ = 0;  // ns
  bool clk_ = false, rst_ = true;
  uint8_t inputs_ = 0;
  bool run_ = false, opnd_ = false;
  uint16_t op_ = 0, t_ = 0, r_ = 0;
  uint32_t pc_ = 0, dsp_ = 0, rsp_ = 0;
  uint16_t romQ_ = 0;
  bool romQDefined_ = false;
  uint16_t outData_ = 0;
  bool outDataDefined_ = false, outValid_ = false, outValidDefined_ = false;
  bool halted_ = false, fault_ = false;
  Stack data_, return_;
  uint64_t cycles_ = 0;       // begun, as the processor's reports count them
  uint64_t stepCycle_ = 0;    // as the testbench's stimuli count them

  // The data memory: its words and its registered output.
  std::vector<uint16_t> memory_;
  uint16_t memQ_ = 0;
  bool memQDefined_ = false;
  // The serial port (zarn_serial): the transmitter, then the receiver.
  uint16_t txFrame_ = 0x3ff;
  uint32_t txTimer_ = 0, txLeft_ = 0;
  bool rxMeta_ = true, rxSync_ = true;
  uint32_t rxTimer_ = 0, rxLeft_ = 0;
  uint8_t rxShift_ = 0, rxData_ = 0;
  bool rxFull_ = false;
  // The testbench's receive line: the bytes, those whose cycle has come,
  // the frame on the line, its bits and the clocks of its bit left.
  std::vector<SerialInput> serial_;
  size_t nextByte_ = 0;
  std::vector<uint8_t> waiting_;
  size_t firstWaiting_ = 0;
  bool rxd_ = true;
  uint16_t lineFrame_ = 0;
  uint32_t lineBits_ = 0, lineClocks_ = 0;
  // The testbench's reader of the transmit line: the bit read next (0:
  // none) and the clocks to its middle.
  uint32_t readBit_ = 0, readWait_ = 0;
};

// The waveforms of a run as VCD text.
std::string writeVcd(RtlModel& model);

}  // namespace zarn
