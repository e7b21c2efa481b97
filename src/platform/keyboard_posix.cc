#include <unistd.h>

#include <cerrno>

#include "platform/keyboard.h"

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

}  // namespace

std::unique_ptr<Keyboard> openConsoleKeyboard() {
  return std::make_unique<StreamKeyboard>();
}

}  // namespace zarn
