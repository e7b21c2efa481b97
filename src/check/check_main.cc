// Binds zarn-check to this process: its arguments, the host's files, and
// standard error for the report.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/host_facts.h"

namespace {

class StderrSink : public zarn::ByteSink {
 public:
  bool write(const char* data, size_t n) override {
    return std::fwrite(data, 1, n, stderr) == n && std::fflush(stderr) == 0;
  }
};

// Memory is bounded by the program, not the source; where even that is not
// to be had, the check ends with its own message, never an abort.
[[noreturn]] void outOfMemory() {
  std::fputs("zarn-check: out of memory\n", stderr);
  std::_Exit(2);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit on the listing must show as a failed write, which
  // removes what was written, and not end the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  std::set_new_handler(outOfMemory);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  zarn::HostFileSystem files;
  zarn::HostFileFacts facts;
  StderrSink err;
  return zarn::runCheck(args, files, facts, err);
}
