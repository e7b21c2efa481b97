// Lines typed at a terminal, edited and recalled as in a shell (through
// libedit where the build has it), with Ctrl-C taken as a request to stop
// rather than the end of the process; for zarn-sim --debug.
#pragma once

#include <memory>
#include <string>

namespace zarn {

enum class LineRead { Line, End, Interrupted };

class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // Shows prompt and reads a line into *line, without its line end; a
  // Ctrl-C at the prompt abandons it (Interrupted).
  virtual LineRead read(const char* prompt, std::string* line) = 0;
  // Adds a line to the history that Up and Down walk through.
  virtual void remember(const std::string& line) = 0;
  // Whether Ctrl-C was pressed since the last call or the last line read.
  virtual bool interrupted() = 0;
};

// The editor of the terminal on standard input and output, or none where
// either is not a terminal or the build has no line editor. While the
// editor lives, Ctrl-C is its request, not the end of the process.
std::unique_ptr<LineEditor> openLineEditor();

}  // namespace zarn
