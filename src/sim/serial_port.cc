#include "sim/serial_port.h"

#include <algorithm>

namespace zarn {

// The receiver sees the line through two flip-flops, starts a frame on the
// low level of its start bit and reads each bit bitClocks / 2 clocks into
// it; the byte goes into the buffer on the edge of the clock in which it
// reads the stop bit.
void SerialPort::arrive(uint64_t clock, uint8_t byte) {
  uint64_t start = std::max(clock, lineFree_);
  lineFree_ = start + 10ull * bitClocks_;
  frames_.push_back({start + 9ull * bitClocks_ + bitClocks_ / 2 + 3, byte});
}

// A byte that comes while the buffer is full is lost; one taken in the
// clock before lets the next in.
void SerialPort::settle(uint64_t clock) {
  while (!frames_.empty() && frames_.front().ready <= clock) {
    if (full_) {
      ++lost_;
    } else {
      full_ = true;
      data_ = frames_.front().byte;
    }
    frames_.pop_front();
  }
}

bool SerialPort::ready(uint64_t clock) {
  settle(clock);
  return full_;
}

void SerialPort::take(uint64_t clock) {
  settle(clock);
  full_ = false;
}

}  // namespace zarn
