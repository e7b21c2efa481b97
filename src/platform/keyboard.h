// The console keyboard, as the pause after an unrecognised word needs it.
#pragma once

#include <memory>

namespace zarn {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for one keystroke and consumes it without echo. Returns at once
  // when no keystroke can ever come (end of input).
  virtual void waitKey() = 0;
};

// A keyboard that never waits: for in-process compiles.
class NoKeyboard : public Keyboard {
 public:
  void waitKey() override { ++presses; }
  int presses = 0;
};

// The keyboard of this process: the terminal when standard input is one,
// otherwise one byte of standard input per keystroke.
std::unique_ptr<Keyboard> openConsoleKeyboard();

}  // namespace zarn
