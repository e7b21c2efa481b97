// The terminal on standard input, set up for reading single keystrokes:
// its modes while a key is awaited, and its bytes one at a time.
#pragma once

#include <termios.h>

#include <optional>

namespace zarn {

// While alive: no line editing and no echo, so each key press reaches us
// at once and unseen. The modes found at the start are put back at the end,
// and also by a signal that ends or stops the process in between (Ctrl-C,
// Ctrl-\, Ctrl-Z, a hangup, kill), so the shell never gets a mute terminal.
// Ctrl-C still interrupts: signal keys stay on. Only one may be alive.
// With keysAsTyped, the bytes also come as a terminal program sends them down
// a serial line: Enter as CR, Ctrl-S and Ctrl-Q as bytes, not as flow
// control.
class KeystrokeMode {
 public:
  explicit KeystrokeMode(bool keysAsTyped = false);
  ~KeystrokeMode();
  KeystrokeMode(const KeystrokeMode&) = delete;
  KeystrokeMode& operator=(const KeystrokeMode&) = delete;

 private:
  bool active_ = false;
};

// Bytes from the terminal, with room for one byte read ahead: a byte that
// turns out not to belong to a keystroke begins the next one.
class TerminalBytes {
 public:
  static constexpr int kNoLimit = -1;

  // The next byte, waiting at most waitMs milliseconds; none when none came
  // in time or the terminal has gone away.
  std::optional<unsigned char> next(int waitMs);
  void putBack(unsigned char b) { ahead_ = b; }
  // The terminal has hung up: no keystroke can ever come.
  bool ended() const { return ended_ && !ahead_; }

 private:
  bool arrives(int waitMs);

  std::optional<unsigned char> ahead_;
  bool ended_ = false;
};

}  // namespace zarn
