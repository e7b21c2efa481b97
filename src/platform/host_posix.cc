#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host.h"

namespace zarn {

namespace {

// A descriptor 0, 1 or 2 that the process was started without is opened on
// the null device. Otherwise the next file opened would take its number:
// the source would be read as keystrokes, the console written into the ROM.
bool openOnNullDevice(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return true;
  // The lowest free number comes first, so this is fd itself: 0, 1 and 2
  // are mended in turn.
  int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (opened == fd) return true;
  if (opened >= 0) ::close(opened);
  return false;
}

// Straight to the descriptor, again where a signal interrupted a write
// before it took anything: our own buffers are all there is.
bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t put = ::write(fd, data, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

bool StdoutSink::write(const char* data, size_t n) { return writeAll(STDOUT_FILENO, data, n); }

bool StdoutSink::flush() { return true; }

bool writeStandardOutput(std::string_view bytes) {
  return writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

bool writeStandardError(std::string_view text) {
  return writeAll(STDERR_FILENO, text.data(), text.size());
}

bool prepareHostProcess() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!openOnNullDevice(fd)) return false;
  }
  // A closed pipe on standard output and a file-size limit on the ROM must
  // show as failed writes, not end the process: the run then reports the
  // failure and removes the incomplete ROM.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return true;
}

// POSIX streams carry bytes as they are.
void useBinaryStandardOutput() {}
void useBinaryStandardInput() {}

void ignoreClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

size_t readStandardInput(char* data, size_t size) {
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, data, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

bool standardInputIsConsole() { return ::isatty(STDIN_FILENO) != 0; }

bool standardInputWaiting() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  return ::poll(&in, 1, 0) > 0;
}

// A folder's path may be longer than any fixed buffer: the buffer grows
// until it holds it.
std::string currentFolder() {
  std::string path(256, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE || path.size() >= (size_t{1} << 20)) return {};
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

}  // namespace zarn
