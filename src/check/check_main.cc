// Binds zarn-check to this process: its arguments, the host's files, and
// standard error for the report.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "check/check.h"

namespace {

class StderrSink : public zarn::ByteSink {
 public:
  bool write(const char* data, size_t n) override {
    return std::fwrite(data, 1, n, stderr) == n && std::fflush(stderr) == 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit on the listing must show as a failed write, which
  // removes what was written, and not end the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  StderrSink err;
  try {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    zarn::HostFileSystem files;
    return zarn::runCheck(args, files, err);
  } catch (const std::bad_alloc&) {
    // The library throws nothing of its own; memory that runs out unwinds
    // the check: a listing it was writing is removed on the way. What the
    // report had found so far is already written.
    std::fputs("zarn-check: out of memory\n", stderr);
    return 2;
  }
}
