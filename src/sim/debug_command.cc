#include "sim/debug_command.h"

#include <array>
#include <vector>

namespace zarn {

namespace {

struct CommandName {
  std::string_view name;
  std::string_view shortName;
  CommandKind kind;
  uint8_t arguments;  // at most; delete's may be left out, x's second
};

constexpr std::array<CommandName, 15> kCommands{{
    {"break", "b", CommandKind::Break, 1},
    {"delete", "", CommandKind::Delete, 1},
    {"step", "s", CommandKind::Step, 0},
    {"next", "n", CommandKind::Next, 0},
    {"finish", "", CommandKind::Finish, 0},
    {"continue", "c", CommandKind::Continue, 0},
    {"reverse-step", "rs", CommandKind::ReverseStep, 0},
    {"reverse-next", "rn", CommandKind::ReverseNext, 0},
    {"reverse-finish", "", CommandKind::ReverseFinish, 0},
    {"reverse-continue", "rc", CommandKind::ReverseContinue, 0},
    {"stack", "", CommandKind::Stack, 0},
    {"x", "", CommandKind::Examine, 2},
    {"serial", "", CommandKind::Serial, 0},
    {"input", "", CommandKind::Input, 1},
    {"quit", "", CommandKind::Quit, 0},
}};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

Command wrong(std::string text) { return {CommandKind::Wrong, {}, {}, std::move(text)}; }

}  // namespace

Command parseCommand(std::string_view line) {
  std::vector<std::string_view> words = wordsOf(line);
  if (words.empty()) return {};
  for (const CommandName& c : kCommands) {
    if (words[0] != c.name && words[0] != c.shortName) continue;
    std::string name(c.name);
    if (words.size() > 1u + c.arguments) {
      return wrong(name + (c.arguments == 2   ? " takes one or two arguments"
                           : c.arguments == 1 ? " takes one argument"
                                              : " takes no argument"));
    }
    if (words.size() == 1 && c.kind == CommandKind::Break) {
      return wrong("break wants a line, FILE:LINE, *CELL or a word");
    }
    if (words.size() == 1 && c.kind == CommandKind::Input) {
      return wrong("input wants four bits, such as 0101");
    }
    if (words.size() == 1 && c.kind == CommandKind::Examine) {
      return wrong("x wants an address of the data memory and a count, such as x 0x10 4");
    }
    return {c.kind, words.size() >= 2 ? std::string(words[1]) : std::string(),
            words.size() == 3 ? std::string(words[2]) : std::string(), {}};
  }
  return wrong("unknown command " + std::string(words[0]) +
               "; the commands: break, delete, step, next, finish, continue, stack, x, "
               "serial, input, quit");
}

}  // namespace zarn
