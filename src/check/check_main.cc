// Binds zarn-check to this process: its arguments, the host's files, and
// standard error for the report.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "check/check.h"
#include "platform/whole_file.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit on the listing must show as a failed write, which
  // removes what was written, and not end the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  zarn::WholeFiles files;
  auto read = [&](const std::string& name, std::string* reason, bool* atOpen) {
    return files.read(name, reason, atOpen);
  };
  auto write = [&](const std::string& name, std::string_view bytes, std::string* reason) {
    return files.write(name, bytes, reason);
  };
  std::string report;
  int status = zarn::runCheck(args, read, write, &report);
  std::fwrite(report.data(), 1, report.size(), stderr);
  return status;
}
