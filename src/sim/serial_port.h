// The serial port of the reference processor (zarn_serial.vhd) in software:
// when a received byte is in the one-byte buffer and when the transmitter
// is free again, to the clock, from the clocks at which bytes come to the
// receive line and at which the processor sends. The line's frames are
// 8 data bits, no parity, 1 stop bit, bitClocks clocks a bit.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>

namespace zarn {

// 115200 baud at the boards' 48 MHz, rounded.
inline constexpr uint32_t kDefaultBitClocks = 417;

class SerialPort {
 public:
  explicit SerialPort(uint32_t bitClocks = kDefaultBitClocks) : bitClocks_(bitClocks) {}

  uint32_t bitClocks() const { return bitClocks_; }

  // A byte that goes to the receive line from clock `clock` on, or as soon
  // as the frames before it have passed: one after another, 10 bits each.
  void arrive(uint64_t clock, uint8_t byte);
  // Whether the buffer holds a byte in clock `clock`, and which; take
  // empties it in that clock. Clocks do not go down from call to call.
  bool ready(uint64_t clock);
  uint8_t byte() const { return data_; }
  void take(uint64_t clock);

  // The transmitter in clock `clock`: busy with the frame of the last byte
  // sent; send starts a frame in that clock, which must find it free.
  bool busy(uint64_t clock) const { return clock < txFree_; }
  void send(uint64_t clock) {
    txFree_ = clock + 10ull * bitClocks_ + 1;
    ++sent_;
  }
  // The clock in which a terminal on the transmit line has read the stop
  // bit of the byte sent in clock `clock`: each bit is read in its middle.
  uint64_t seen(uint64_t clock) const {
    return clock + 1 + bitClocks_ / 2 + 9ull * bitClocks_;
  }

  // For the debugger: bytes on their way and lost to a full buffer, and
  // the first clock at which the transmitter is free.
  size_t coming() const { return frames_.size(); }
  uint64_t lost() const { return lost_; }
  uint64_t transmitterFree() const { return txFree_; }
  bool full() const { return full_; }
  uint64_t sentCount() const { return sent_; }

 private:
  struct Frame {
    uint64_t ready;  // the first clock with the byte in the buffer
    uint8_t byte;
  };
  void settle(uint64_t clock);

  uint32_t bitClocks_;
  std::deque<Frame> frames_;
  uint64_t lineFree_ = 0;  // the first clock of a frame after the last
  bool full_ = false;
  uint8_t data_ = 0;
  uint64_t lost_ = 0;
  uint64_t txFree_ = 0;
  uint64_t sent_ = 0;
};

}  // namespace zarn
