// The clock model against the processor, for the data memory, the
// comparisons and the serial port: the same output values and the same
// bytes, the model's read off its transmit line bit by bit as the
// testbench reads them, with bytes received at given cycles.
#include "sim/rtl_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/instruction_set.h"
#include "sim/processor.h"

namespace zarn {
namespace {

using enum Instruction;
constexpr uint16_t HALT = wordOf(Halt), LIT = wordOf(Lit),
                   DRJNE = wordOf(Drjne), TOR = wordOf(ToR), PLUS = wordOf(Plus),
                   OUTP = wordOf(Outp), EQ = wordOf(Eq), LT = wordOf(Lt), ULT = wordOf(Ult),
                   EMIT = wordOf(Emit), KEY = wordOf(Key), KEYQ = wordOf(KeyQ),
                   FETCH = wordOf(Fetch), STORE = wordOf(Store);

struct Seen {
  std::vector<uint16_t> values;
  std::string bytes;
};

// The processor, given each byte when its cycle comes.
Seen byProcessor(const std::vector<uint16_t>& rom, const std::vector<SerialInput>& serial) {
  Processor p(rom);
  Seen run;
  size_t next = 0;
  Stop stop = Stop::Ran;
  while (stop == Stop::Ran || stop == Stop::OutputFull) {
    while (next < serial.size() && serial[next].cycle <= p.cycle()) p.receive(serial[next++].byte);
    uint64_t until = next < serial.size() ? serial[next].cycle : 1000000;
    if (p.cycle() >= until) break;
    stop = p.run(until);
    for (const Output& o : p.outputs()) run.values.push_back(o.value);
    for (const SerialByte& b : p.sent()) run.bytes += static_cast<char>(b.value);
    p.outputs().clear();
    p.sent().clear();
  }
  return run;
}

// The clock model: the values at out_valid, the bytes read off txd at the
// falling edges, each bit in its middle, up to the edge at which the run
// ends (after a halt, once the last stop bit has been read).
Seen byModel(const std::vector<uint16_t>& rom, const std::vector<SerialInput>& serial) {
  RtlModel model(rom, true, {}, 1000000, serial);
  Seen run;
  uint32_t bit = 0, wait = 0, bits = 0;
  for (bool more = true; more;) {
    more = model.advance();
    bool rising = model.level(Wave::Clk).bits == 1;
    if (!rising) {
      bool txd = model.level(Wave::Txd).bits == 1;
      if (bit == 0) {
        if (!txd && model.level(Wave::Rst).bits == 0) {
          bit = 1;
          wait = kDefaultBitClocks / 2 + kDefaultBitClocks;
        }
      } else if (--wait == 0) {
        if (bit <= 8) {
          bits = (bits >> 1) | (txd ? 0x80 : 0);
          ++bit;
          wait = kDefaultBitClocks;
        } else {
          EXPECT_TRUE(txd) << "no stop bit";
          run.bytes += static_cast<char>(bits);
          bit = 0;
        }
      }
      if (model.level(Wave::OutValid).bits == 1) {
        run.values.push_back(static_cast<uint16_t>(model.level(Wave::OutData).bits));
      }
    }
  }
  return run;
}

struct Case {
  std::string what;
  std::vector<uint16_t> rom;
  std::vector<SerialInput> serial;
  std::vector<uint16_t> values;
  std::string bytes;
};

TEST(RtlModel, AgreesWithTheProcessorOnMemoryComparisonsAndSerial) {
  const std::vector<Case> cases = {
      {"memory and comparisons",
       {LIT, 7, LIT, 3, STORE, LIT, 3, FETCH, OUTP, LIT, 0, FETCH, OUTP, LIT, 0xffff, LIT, 1,
        LT, OUTP, LIT, 0xffff, LIT, 1, ULT, OUTP, LIT, 4, LIT, 4, EQ, OUTP, HALT},
       {}, {7, 0, 0xffff, 0, 0xffff}, ""},
      {"two bytes sent, the second after the first frame",
       {LIT, 'h', EMIT, LIT, 'i', EMIT, LIT, 1, OUTP, HALT}, {}, {1}, "hi"},
      {"bytes received at their cycles, one sent back each",
       {KEY, EMIT, KEY, LIT, 1, PLUS, EMIT, HALT}, {{0, 'a'}, {9000, 'b'}}, {}, "ac"},
      // Three bytes at once, all through while a loop of 14,000 clocks runs
      // and no KEY reads them: the buffer keeps the first, the others are
      // lost.
      {"a full buffer keeps the first byte",
       {LIT, 7000, TOR, DRJNE, 3, KEYQ, OUTP, KEY, EMIT, KEYQ, OUTP, HALT},
       {{0, 'x'}, {0, 'y'}, {0, 'z'}}, {0xffff, 0}, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seen want = byProcessor(c.rom, c.serial);
    EXPECT_EQ(want.values, c.values);
    EXPECT_EQ(want.bytes, c.bytes);
    Seen got = byModel(c.rom, c.serial);
    EXPECT_EQ(got.values, want.values);
    EXPECT_EQ(got.bytes, want.bytes);
  }
}

}  // namespace
}  // namespace zarn
