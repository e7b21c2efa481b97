#include "platform/terminal_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zarn {

namespace {

// A signal handler reaches nothing but globals, so the two sets of modes it
// switches between live here. They are set before a handler is installed
// and mean nothing while no KeystrokeMode is alive.
struct termios savedModes;
struct termios keystrokeModes;

// The signals whose default action ends or stops the process.
constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};

void restoreThenRaise(int sig);

void trapSignal(int sig) {
  struct sigaction action {};
  action.sa_handler = restoreThenRaise;
  sigemptyset(&action.sa_mask);
  // The default action is back before the handler runs and the signal is
  // not blocked inside it, so raising it again acts at once.
  action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void restoreThenRaise(int sig) {
  int err = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  raise(sig);
  // Only a stop returns here, once the process is continued: the keystroke
  // is still awaited.
  trapSignal(sig);
  tcsetattr(STDIN_FILENO, TCSANOW, &keystrokeModes);
  errno = err;
}

// Holds the signals back while the modes and handlers change together;
// one that came meanwhile acts after that, on a consistent state.
class BlockedSignals {
 public:
  BlockedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockedSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t old_;
};

bool hasDefaultAction(int sig) {
  struct sigaction current {};
  return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

}  // namespace

KeystrokeMode::KeystrokeMode(bool keysAsTyped) {
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  BlockedSignals hold;
  savedModes = modes;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  if (keysAsTyped) modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  keystrokeModes = modes;
  // A signal that the caller chose to ignore stays ignored.
  for (int sig : kSignals) {
    if (hasDefaultAction(sig)) trapSignal(sig);
  }
  // TCSANOW keeps keys typed ahead: they answer this pause.
  tcsetattr(STDIN_FILENO, TCSANOW, &keystrokeModes);
  active_ = true;
}

KeystrokeMode::~KeystrokeMode() {
  if (!active_) return;
  BlockedSignals hold;
  tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  // Only signals with the default action were caught.
  for (int sig : kSignals) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) == 0 &&
        current.sa_handler == restoreThenRaise) {
      std::signal(sig, SIG_DFL);
    }
  }
}

std::optional<unsigned char> TerminalBytes::next(int waitMs) {
  if (ahead_) {
    std::optional<unsigned char> b = ahead_;
    ahead_.reset();
    return b;
  }
  while (!ended_ && arrives(waitMs)) {
    unsigned char b;
    ssize_t n = ::read(STDIN_FILENO, &b, 1);
    if (n == 1) return b;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    ended_ = true;  // a hangup: end of input, or an I/O error
  }
  return std::nullopt;
}

bool TerminalBytes::arrives(int waitMs) {
  struct pollfd in {STDIN_FILENO, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&in, 1, waitMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace zarn
