// Binds zarn-check to this process: its arguments, the host's files, and
// standard error for the report.
#include <cstdio>
#include <string>
#include <vector>

#include "check/check.h"
#include "platform/whole_file.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string report;
  int status = zarn::runCheck(args, zarn::readWholeFile, zarn::writeWholeFile, &report);
  std::fwrite(report.data(), 1, report.size(), stderr);
  return status;
}
