// The terminal as a serial line: keystrokes one byte at a time, unechoed,
// for zarn-sim --terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace zarn {

class RawKeys {
 public:
  RawKeys();
  ~RawKeys();
  RawKeys(const RawKeys&) = delete;
  RawKeys& operator=(const RawKeys&) = delete;

  // Puts the terminal on standard input into raw mode until leave() or the
  // end of the process; false when standard input is no terminal or the
  // host has no such mode.
  bool enter();
  void leave();
  // The next byte typed, waiting at most waitMs milliseconds.
  std::optional<uint8_t> next(int waitMs);
  // The terminal has hung up: no byte can ever come.
  bool ended() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zarn
