// zarn-sim: compiles a program as zarn-check does, or reads a ROM that zarn
// wrote, and runs it on the reference processor in software, writing what
// examples/hw/zarn-ghdl writes for the same program and options.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "sim/debug_session.h"

namespace zarn {

// args are the command-line arguments after the program's name; out gets
// standard output, err standard error; with --debug the commands come from
// console. Returns the exit status: 0 when the
// program halted, 1 when it did not or could not run, 2 for a command line
// that is wrong.
int runSim(const std::vector<std::string>& args, FileSystem& files, const Sink& out,
           const Sink& err, const DebugConsole& console);

}  // namespace zarn
