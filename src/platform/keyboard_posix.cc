#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/keyboard.h"
#include "platform/terminal_posix.h"

namespace zarn {

namespace {

// Standard input that is a pipe, a file or /dev/null: each keystroke is one
// byte, and at the end of input there is nothing to wait for.
class StreamKeyboard : public Keyboard {
 public:
  void waitKey() override {
    if (ended_) return;
    char c;
    ssize_t n;
    do {
      n = ::read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) ended_ = true;
  }

 private:
  bool ended_ = false;
};

// A function or cursor key comes as several bytes at once; a byte that is
// not there this long after the one before belongs to no such sequence.
// So Esc alone is a keystroke too, told apart by this pause.
constexpr int kSequenceWaitMs = 100;
constexpr unsigned char kEsc = 0x1b;

bool isUtf8Lead(unsigned char b) { return b >= 0xc0 && b <= 0xf7; }

// The continuation bytes of a character typed in UTF-8.
void takeUtf8Rest(TerminalBytes& in, unsigned char lead) {
  int rest = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
  for (; rest > 0; --rest) {
    std::optional<unsigned char> b = in.next(kSequenceWaitMs);
    if (!b) return;
    if ((*b & 0xc0) != 0x80) {
      in.putBack(*b);
      return;
    }
  }
}

// After ESC [ or ESC O: parameter and intermediate bytes such as "1;5",
// then one final byte (A to D for the cursor keys, ~ for F5 and up).
void takeSequenceRest(TerminalBytes& in) {
  while (std::optional<unsigned char> b = in.next(kSequenceWaitMs)) {
    if (*b >= 0x40 && *b <= 0x7e) return;
    if (*b < 0x20 || *b > 0x3f) {
      in.putBack(*b);
      return;
    }
  }
}

// What follows an ESC: a control sequence (a function or cursor key), or one
// character typed with Alt, or nothing for Esc alone.
void takeEscapeRest(TerminalBytes& in, bool afterAlt) {
  std::optional<unsigned char> b = in.next(kSequenceWaitMs);
  if (!b) return;
  if (*b == '[' || *b == 'O') {
    // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
    if (*b == '[') {
      std::optional<unsigned char> c = in.next(kSequenceWaitMs);
      if (c && *c != '[') in.putBack(*c);
    }
    takeSequenceRest(in);
  } else if (*b == kEsc) {
    // Alt with a function key: ESC ESC [ A. A third ESC is a new key.
    if (afterAlt) {
      in.putBack(*b);
    } else {
      takeEscapeRest(in, true);
    }
  } else if (isUtf8Lead(*b)) {
    takeUtf8Rest(in, *b);
  }
}

void takeKeystroke(TerminalBytes& in) {
  std::optional<unsigned char> b = in.next(TerminalBytes::kNoLimit);
  if (!b) return;
  if (*b == kEsc) {
    takeEscapeRest(in, false);
  } else if (isUtf8Lead(*b)) {
    takeUtf8Rest(in, *b);
  }
}

// Standard input that is a terminal: each pause takes one whole keystroke,
// unseen, and leaves the terminal as it found it.
class TerminalKeyboard : public Keyboard {
 public:
  void waitKey() override {
    if (in_.ended()) return;
    KeystrokeMode mode;
    takeKeystroke(in_);
  }

 private:
  TerminalBytes in_;
};

}  // namespace

std::unique_ptr<Keyboard> openConsoleKeyboard() {
  if (::isatty(STDIN_FILENO)) return std::make_unique<TerminalKeyboard>();
  return std::make_unique<StreamKeyboard>();
}

}  // namespace zarn
