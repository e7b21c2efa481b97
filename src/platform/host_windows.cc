// Standard output at the Windows console. The C runtime's text mode would
// put CR before every LF itself, but also stops at Ctrl-Z and differs
// between runtimes; so the stream is binary and the CR LF line ends are
// made here, the same way the ROM file gets them.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/host.h"

namespace zarn {

namespace {

bool writeRaw(const char* data, size_t n) {
  return n == 0 || std::fwrite(data, 1, n, stdout) == n;
}

}  // namespace

bool StdoutSink::write(const char* data, size_t n) {
  // Translated in blocks, so a long transcript costs few writes.
  char block[4096];
  size_t used = 0;
  for (size_t i = 0; i < n; ++i) {
    if (used + 2 > sizeof block) {
      if (!writeRaw(block, used)) return false;
      used = 0;
    }
    if (data[i] == '\n') block[used++] = '\r';
    block[used++] = data[i];
  }
  return writeRaw(block, used);
}

bool StdoutSink::flush() { return std::fflush(stdout) == 0; }

void prepareHostProcess() {
  // A write to a closed pipe fails with an error here and raises no
  // signal, so only the mode and the buffering need setting.
  _setmode(_fileno(stdout), _O_BINARY);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

}  // namespace zarn
