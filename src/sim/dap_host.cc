// Binds zarn-sim --dap to this process: the protocol on standard input and
// output, in binary on every host, and a look at standard input between
// the pieces of a run, so that a pause is answered at once.
#include <cerrno>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "platform/host.h"
#include "sim/dap_adapter.h"

namespace zarn {

namespace {

constexpr size_t kMaxMessage = size_t{16} << 20;

size_t readInput(char* data, size_t size) {
  for (;;) {
#ifdef _WIN32
    int n = _read(0, data, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
#else
    ssize_t n = ::read(0, data, size);
#endif
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

// Standard input has bytes, or its end, to read now.
bool inputWaiting() {
#ifdef _WIN32
  // A pipe, as an editor gives: bytes in it, or its end. A file never
  // waits; a console is not looked at.
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD type = GetFileType(in);
  if (type == FILE_TYPE_DISK) return true;
  if (type != FILE_TYPE_PIPE) return false;
  DWORD available = 0;
  // Where the pipe cannot be peeked into (Wine's), a run is not paused.
  if (!PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr)) {
    return GetLastError() == ERROR_BROKEN_PIPE;
  }
  return available > 0;
#else
  pollfd in{0, POLLIN, 0};
  return ::poll(&in, 1, 0) > 0;
#endif
}

void writeOutput(const std::string& body) { writeStandardOutput(frameMessage(body)); }

}  // namespace

int runDapOnStandardIo(FileSystem& files) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
#ifdef SIGPIPE
  // A client gone away shows as the end of the input, not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  MessageReader reader(readInput, kMaxMessage, "zarn-sim");
  DebugAdapter adapter(files, {[&] { return reader.buffered() || inputWaiting(); },
                               [&] { return reader.next(); }, writeOutput});
  adapter.serve();
  return 0;
}

}  // namespace zarn
