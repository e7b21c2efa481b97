// Binds zarn-sim to this process: its arguments, the host's files, standard
// output for the run and standard error for the report, and standard input
// for the commands of --debug.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/line_editor.h"
#include "platform/out_of_memory.h"
#include "platform/raw_keys.h"
#include "sim/debug_terminal.h"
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
  zarn::useBinaryStandardOutput();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  zarn::HostFileSystem files;
#ifdef ZARN_HAVE_DAP
  if (args.size() == 1 && args[0] == "--dap") return zarn::runDapOnStandardIo(files);
#endif
  // Standard output holds the run's values: once a write of it fails (a
  // full disk; an interrupted one is made again) the rest is dropped, and
  // the run fails after its report. Standard error is the report itself.
  zarn::StdoutSink stdoutSink;
  int outError = 0;
  bool outFailed = false;
  auto out = [&](std::string_view text) {
    if (outFailed || stdoutSink.write(text.data(), text.size())) return;
    outFailed = true;
    outError = errno;
  };
  auto err = [](std::string_view text) { zarn::writeStandardError(text); };
  zarn::DebugConsole console;
  console.readLine = readLine;
  console.terminal = zarn::standardInputIsConsole();
  // At a terminal, lines are edited and Ctrl-C stops a run (only a session
  // reads lines, so the editor opens only for --debug).
  std::unique_ptr<zarn::LineEditor> editor;
  if (console.terminal && wantsDebug(args)) editor = zarn::openLineEditor();
  if (editor) console = zarn::terminalConsole(*editor, out);
  zarn::SimTerminal terminal;
  // --terminal: keystrokes as they come, the modes put back on every way
  // out, by a signal too (Ctrl-C ends the run).
  zarn::RawKeys keys;
  terminal.enter = [&] { return keys.enter(); };
  terminal.leave = [&] { keys.leave(); };
  terminal.key = [&](int waitMs) { return keys.next(waitMs); };
  terminal.ended = [&] { return keys.ended(); };
  int status = zarn::runSim(args, files, out, err, console, terminal);
  if (outFailed) {
    err(std::string("zarn-sim: cannot write the output: ") + std::strerror(outError) + "\n");
    return 1;
  }
  return status;
}
