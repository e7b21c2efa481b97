// A line that the debugger reads: a command and its argument.
#pragma once

#include <string>
#include <string_view>

namespace zarn {

enum class CommandKind {
  None,  // an empty line
  Break,
  Delete,
  Step,
  Next,
  Finish,
  Continue,
  ReverseStep,
  ReverseNext,
  ReverseFinish,
  ReverseContinue,
  Stack,
  Input,
  Examine,  // x ADDR [COUNT]: words of the data memory
  Serial,   // the serial port's state
  Quit,
  Wrong,  // text is the line to print
};

struct Command {
  CommandKind kind = CommandKind::None;
  std::string argument;  // the word after the command, if any
  std::string second;    // the one after it (x's COUNT)
  std::string text;      // for Wrong
};

// The command of one line: its name or short form, then at most one word
// for break, delete and input, one or two for x, none for the others.
Command parseCommand(std::string_view line);

}  // namespace zarn
