// The keyboard at the Windows console. A real console is read as key
// events, which never echo; anything else (a file, a pipe, NUL) gives one
// byte per keystroke. NUL counts as a character device to _isatty, so only
// GetConsoleMode tells a console apart.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/keyboard.h"

namespace zarn {

namespace {

// Keys that only change or lock other keys: pressed alone they are no
// keystroke.
bool isModifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// A key press that yields a character, or an extended key such as an arrow
// or a function key. One event is one keystroke, so the two codes by which
// an extended key is read elsewhere are consumed together.
bool isKeystroke(const INPUT_RECORD& rec) {
  if (rec.EventType != KEY_EVENT) return false;
  const KEY_EVENT_RECORD& key = rec.Event.KeyEvent;
  if (!key.bKeyDown) return false;
  return key.uChar.UnicodeChar != 0 || !isModifier(key.wVirtualKeyCode);
}

class ConsoleKeyboard : public Keyboard {
 public:
  explicit ConsoleKeyboard(HANDLE in) : in_(in) {}

  void waitKey() override {
    // A held key arrives as one event with a repeat count; each repeat is
    // a keystroke of its own.
    if (repeats_ > 0) {
      --repeats_;
      return;
    }
    while (!ended_) {
      INPUT_RECORD rec;
      DWORD got = 0;
      if (!ReadConsoleInputW(in_, &rec, 1, &got) || got == 0) {
        ended_ = true;
      } else if (isKeystroke(rec)) {
        unsigned count = rec.Event.KeyEvent.wRepeatCount;
        repeats_ = count > 1 ? count - 1 : 0;
        return;
      }
    }
  }

 private:
  HANDLE in_;
  unsigned repeats_ = 0;
  bool ended_ = false;  // the console went away: nothing will ever come
};

// Standard input that is a file, a pipe or NUL: each keystroke is one byte,
// and at the end of input there is nothing to wait for.
class StreamKeyboard : public Keyboard {
 public:
  explicit StreamKeyboard(HANDLE in) : in_(in) {}

  void waitKey() override {
    if (ended_) return;
    char c;
    DWORD got = 0;
    // A pipe whose writer has gone fails with ERROR_BROKEN_PIPE, a file or
    // NUL at its end reads 0 bytes: both are the end of input.
    if (!ReadFile(in_, &c, 1, &got, nullptr) || got == 0) ended_ = true;
  }

 private:
  HANDLE in_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Keyboard> openConsoleKeyboard() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (in != nullptr && in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode)) {
    return std::make_unique<ConsoleKeyboard>(in);
  }
  return std::make_unique<StreamKeyboard>(in);
}

}  // namespace zarn
