// Binds zarn-sim to this process: its arguments, the host's files, standard
// output for the run and standard error for the report, and standard input
// for the commands of --debug.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/out_of_memory.h"
#include "sim/sim_run.h"
#ifdef ZARN_HAVE_DAP
#include "sim/dap_adapter.h"
#endif

namespace {

// Memory that runs out ends the run with this and status 1, after what it
// had written; a VCD file it was writing is removed, as after a failed
// write.
void reportOutOfMemory(void*) {
  std::fflush(stdout);
  std::fputs("zarn-sim: out of memory\n", stderr);
}

// A console, not a file, a pipe or the null device (which _isatty would
// also call a character device).
bool inputIsTerminal() {
#ifdef _WIN32
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
  return isatty(STDIN_FILENO) != 0;
#endif
}

// A line of standard input without its line end; none at the end.
std::optional<std::string> readLine() {
  std::fflush(stdout);
  std::string line;
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  zarn::OutOfMemoryEnd outOfMemory(reportOutOfMemory, nullptr, 1);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  zarn::HostFileSystem files;
#ifdef ZARN_HAVE_DAP
  if (args.size() == 1 && args[0] == "--dap") return zarn::runDapOnStandardIo(files);
#endif
  auto out = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); };
  auto err = [](std::string_view text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
  };
  zarn::DebugConsole console{readLine, inputIsTerminal()};
  int status = zarn::runSim(args, files, out, err, console);
  std::fflush(stdout);
  return status;
}
