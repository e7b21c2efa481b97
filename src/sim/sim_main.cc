// Binds zarn-sim to this process: its arguments, the host's files, standard
// output for the run and standard error for the report, and standard input
// for the commands of --debug.
#include <cstdio>
#include <memory>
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

#include "platform/line_editor.h"
#include "platform/out_of_memory.h"
#include "sim/debug_terminal.h"
#include "sim/sim_run.h"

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

bool wantsDebug(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--debug") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  zarn::OutOfMemoryEnd outOfMemory(reportOutOfMemory, nullptr, 1);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  zarn::HostFileSystem files;
  auto out = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); };
  auto err = [](std::string_view text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
  };
  zarn::DebugConsole console;
  console.readLine = readLine;
  console.terminal = inputIsTerminal();
  // At a terminal, lines are edited and Ctrl-C stops a run (only a session
  // reads lines, so the editor opens only for --debug).
  std::unique_ptr<zarn::LineEditor> editor;
  if (console.terminal && wantsDebug(args)) editor = zarn::openLineEditor();
  if (editor) console = zarn::terminalConsole(*editor, out);
  int status = zarn::runSim(args, files, out, err, console);
  std::fflush(stdout);
  return status;
}
