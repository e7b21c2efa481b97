#include <csignal>
#include <cstdio>

#include "platform/host.h"

namespace zarn {

bool StdoutSink::write(const char* data, size_t n) {
  return std::fwrite(data, 1, n, stdout) == n;
}

bool StdoutSink::flush() { return std::fflush(stdout) == 0; }

void prepareHostProcess() {
  std::signal(SIGPIPE, SIG_IGN);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

}  // namespace zarn
