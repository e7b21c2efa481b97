#include "sim/debug_terminal.h"

#include <memory>

#include "sim/debug_command.h"

namespace zarn {

namespace {

bool moves(std::string_view line) {
  const DebugCommand* c = parseCommand(line, Session::commands()).command;
  return c && movesRun(*c);
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

DebugConsole terminalConsole(LineEditor& editor, const Sink& out) {
  auto lastMove = std::make_shared<std::string>();
  auto readLine = [&editor, out, lastMove]() -> std::optional<std::string> {
    std::string line;
    for (;;) {
      LineRead read = editor.read(kDebugPrompt, &line);
      if (read == LineRead::End) return std::nullopt;
      if (read == LineRead::Line) break;
      out("\nQuit\n");  // Ctrl-C at the prompt: the line is abandoned
    }
    if (blank(line)) return *lastMove;
    editor.remember(line);
    // Any other command ends what an empty line repeats.
    *lastMove = moves(line) ? line : std::string();
    return line;
  };
  DebugConsole console;
  console.readLine = readLine;
  console.terminal = true;
  console.promptShown = true;
  // The stop line begins a line of its own, after the ^C that the terminal
  // echoed.
  console.interrupted = [&editor, out] {
    if (!editor.interrupted()) return false;
    out("\n");
    return true;
  };
  return console;
}

}  // namespace zarn
