// zarn-sim --debug at a terminal, as gdb is there: lines edited and
// recalled through the line editor, an empty line that repeats the last
// command that moved the run, Ctrl-C at the prompt abandoning the line, and
// Ctrl-C during a run stopping it.
#pragma once

#include "platform/line_editor.h"
#include "sim/debug_session.h"

namespace zarn {

// The session's console on editor; out gets what the console itself says.
DebugConsole terminalConsole(LineEditor& editor, const Sink& out);

}  // namespace zarn
