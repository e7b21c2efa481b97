// The reference processor (hw/zarn_cpu.vhd) in software: the
// same instructions with the same clocks, stacks of the same depth, and the
// same faults with the same priority, one instruction at a time. Cycle c is
// the c-th instruction begun after reset, counted from 0, as the testbench
// counts it; clocks are those of the hardware.
//
// A caller drives it: step() runs one instruction, run() many at full
// speed; between the two it reads the registers, the stacks and the data
// memory, sets the inputs, gives the serial port the bytes it receives and
// sets breakpoints.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/serial_port.h"

namespace zarn {

struct InstructionInfo;

// Why a run stopped.
enum class Stop : uint8_t {
  Ran,         // it reached the cycle it was asked to run to
  Halted,      // HALT ran
  Faulted,     // an instruction faulted; fault() tells which
  Breakpoint,  // the next instruction is at a breakpoint and has not run
  OutputFull,  // outputs() holds kOutputBatch values: take them and go on
};

// The faults in the order of their priority when one instruction has more.
enum class FaultKind : uint8_t {
  Unknown,          // a word that is no instruction
  DataUnderflow,
  ReturnUnderflow,
  DataOverflow,
  ReturnOverflow,
  Memory,           // FETCH or STORE at an address outside the data memory
  Outside,          // the next cell lies outside the ROM
};

// The stacks as an instruction finds them.
struct Stacks {
  uint32_t dataDepth = 0;
  uint32_t returnDepth = 0;
  uint16_t t = 0;  // each valid only when its stack is deep enough
  uint16_t n = 0;
  uint16_t r = 0;
};

struct Fault {
  FaultKind kind = FaultKind::Unknown;
  uint16_t cell = 0;          // of the faulting instruction
  uint16_t word = 0;          // the instruction
  bool operandRead = false;   // it faulted in its second clock, with:
  uint16_t operand = 0;
  uint32_t nextCell = 0;      // where it would have gone
  Stacks found;
};

// A value written to the output port by the OUTP of cycle `cycle`, which
// began in clock `clock`.
struct Output {
  uint64_t cycle;
  uint64_t clock;
  uint16_t value;
};

// A byte sent by the EMIT of cycle `cycle`, which began in clock `clock`.
struct SerialByte {
  uint64_t cycle;
  uint64_t clock;
  uint8_t value;
};

struct ProcessorState;

class Processor {
 public:
  static constexpr uint32_t kStackDepth = 32;  // each stack, its top included
  static constexpr size_t kOutputBatch = 4096;
  static constexpr uint32_t kMemoryWords = 256;  // of the data memory

  // rom holds 1 to 65536 words, the data memory memoryWords from 1 to
  // 65536; the processor is just out of reset.
  explicit Processor(std::vector<uint16_t> rom, uint32_t memoryWords = kMemoryWords,
                     uint32_t bitClocks = kDefaultBitClocks);

  Stop step();
  // Runs until cycle() is untilCycle, or a stop.
  Stop run(uint64_t untilCycle);

  void setInputs(uint8_t bits) { inputs_ = bits & 0xf; }
  // A byte that comes to the serial port's receive line from the clock of
  // the next instruction on (after those before it).
  void receive(uint8_t byte) { serial_.arrive(clock_, byte); }
  // A breakpoint stops run() before the instruction at cell; step() runs it.
  void setBreakpoint(uint16_t cell, bool on);

  uint16_t pc() const { return static_cast<uint16_t>(pc_); }
  uint64_t cycle() const { return cycle_; }
  uint64_t clock() const { return clock_; }
  uint8_t inputs() const { return inputs_; }
  std::span<const uint16_t> rom() const { return {rom_.data(), lastCell_ + 1}; }
  Stacks stacks() const;
  // Entry i of a stack from its top (0 is T or R), i below its depth.
  uint16_t dataEntry(uint32_t i) const { return data_[dsp_ - 1 - i]; }
  uint16_t returnEntry(uint32_t i) const { return ret_[rsp_ - 1 - i]; }
  // The instruction at pc reads the cell after it as its operand.
  bool readsOperand() const;
  const Fault& fault() const { return fault_; }
  std::span<const uint16_t> memory() const { return memory_; }
  const SerialPort& serial() const { return serial_; }
  // The serial port with the bytes that have come by the current clock
  // settled into its buffer, as the next instruction finds it.
  const SerialPort& serialNow() {
    serial_.ready(clock_);
    return serial_;
  }
  bool stopped() const { return halted_ || faulted_; }

  ProcessorState state() const;
  // Back to a state that this processor was in; outputs not taken are dropped.
  void restore(const ProcessorState& s);

  // The values written since the last take, oldest first.
  std::vector<Output>& outputs() { return outputs_; }
  // The bytes sent since the last take, oldest first.
  std::vector<SerialByte>& sent() { return sent_; }

 private:
  Stop fail(FaultKind kind, bool operandRead, uint32_t nextCell);
  // Not const: the serial port settles the bytes that have come by now.
  uint32_t nextCell(const InstructionInfo& i, uint16_t operand, uint32_t after);
  uint16_t resultOf(const InstructionInfo& i, uint16_t operand, uint32_t after);
  void applyShapes(const InstructionInfo& i, uint16_t result, bool leavesReturn);
  void output(uint16_t value);
  void send(uint8_t byte);
  uint8_t opAt(uint32_t cell) const;

  std::vector<uint16_t> rom_;  // and one word more, read as the operand of none
  // What run() does at each cell: the instruction's code, or kSlow where
  // step() has to decide (a word that is no instruction, a cell whose next
  // one lies outside the ROM), or kBreak.
  std::vector<uint8_t> ops_;
  std::vector<bool> breakpoints_;
  uint32_t lastCell_;
  uint32_t pc_ = 0;
  std::array<uint16_t, kStackDepth> data_{};
  std::array<uint16_t, kStackDepth> ret_{};
  uint32_t dsp_ = 0;
  uint32_t rsp_ = 0;
  uint64_t cycle_ = 0;
  uint64_t clock_ = 0;
  uint8_t inputs_ = 0;
  bool halted_ = false;
  bool faulted_ = false;
  Fault fault_;
  std::vector<Output> outputs_;
  std::vector<uint16_t> memory_;
  SerialPort serial_;
  std::vector<SerialByte> sent_;
};

// What a checkpoint keeps of the processor: everything an instruction
// reads or writes but the ROM, the breakpoints and the outputs and bytes
// sent not taken.
struct ProcessorState {
  uint32_t pc = 0;
  std::array<uint16_t, Processor::kStackDepth> data{};
  std::array<uint16_t, Processor::kStackDepth> ret{};
  uint32_t dsp = 0;
  uint32_t rsp = 0;
  uint64_t cycle = 0;
  uint64_t clock = 0;
  uint8_t inputs = 0;
  bool halted = false;
  bool faulted = false;
  Fault fault;
  std::vector<uint16_t> memory;  // the data memory
  SerialPort serial;             // with the bytes on their way to it
};

}  // namespace zarn
