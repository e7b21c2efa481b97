// Binds zarn-sim to this process: its arguments, the host's files, standard
// output for the run and standard error for the report.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "sim/sim_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  zarn::HostFileSystem files;
  auto read = [&](const std::string& name, std::string* reason, bool* atOpen) {
    return zarn::readWholeFile(files, name, reason, atOpen);
  };
  auto write = [&](const std::string& name, std::string_view bytes, std::string* reason) {
    return zarn::writeWholeFile(files, name, bytes, reason);
  };
  auto out = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); };
  auto err = [](std::string_view text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
  };
  int status = zarn::runSim(args, read, write, out, err);
  std::fflush(stdout);
  return status;
}
