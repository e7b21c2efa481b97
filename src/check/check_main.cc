// Binds zarn-check to this process: its arguments, the host's files, and
// standard error for the report.
#include <csignal>
#include <new>
#include <string>
#include <vector>

#include "check/check.h"
#include "platform/host.h"
#include "platform/whole_file.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit on the listing must show as a failed write, which
  // removes what was written, and not end the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  try {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    zarn::HostFileSystem files;
    auto read = [&](const std::string& name, std::string* reason, bool* atOpen) {
      return zarn::readWholeFile(files, name, reason, atOpen);
    };
    auto write = [&](const std::string& name, std::string_view bytes, std::string* reason) {
      return zarn::writeWholeFile(files, name, bytes, reason);
    };
    std::string report;
    int status = zarn::runCheck(args, read, write, &report);
    zarn::writeStandardError(report);
    return status;
  } catch (const std::bad_alloc&) {
    // Memory that runs out unwinds the check: a listing it was writing is
    // removed on the way, and the report so far is dropped with it.
    zarn::writeStandardError("zarn-check: out of memory\n");
    return 2;
  }
}
