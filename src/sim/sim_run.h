// zarn-sim: compiles a program as zarn-check does, or reads a ROM that zarn
// wrote, and runs it on the reference processor in software, writing what
// hw/zarn-ghdl writes for the same program and options.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "sim/debug_session.h"

namespace zarn {

// The terminal of --terminal: enter() sets it to raw mode (false when
// standard input is none), leave() puts its modes back; key() gives a
// keystroke's byte within waitMs milliseconds, or none; ended() says that
// no keystroke can come any more.
struct SimTerminal {
  std::function<bool()> enter;
  std::function<void()> leave;
  std::function<std::optional<uint8_t>(int waitMs)> key;
  std::function<bool()> ended;
};

// Raw mode while alive.
class TerminalSession {
 public:
  explicit TerminalSession(const SimTerminal& t) : t_(t) {}
  ~TerminalSession() { t_.leave(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

 private:
  const SimTerminal& t_;
};

// args are the command-line arguments after the program's name; out gets
// standard output, err standard error; with --debug the commands come from
// console. Returns the exit status: 0 when the
// program halted, 1 when it did not or could not run, 2 for a command line
// that is wrong.
int runSim(const std::vector<std::string>& args, FileSystem& files, const Sink& out,
           const Sink& err, const DebugConsole& console, const SimTerminal& terminal = {});

}  // namespace zarn
