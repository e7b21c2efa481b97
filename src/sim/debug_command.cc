#include "sim/debug_command.h"

#include <array>
#include <vector>

namespace zarn {

namespace {

struct CommandName {
  std::string_view name;
  std::string_view shortName;
  CommandKind kind;
  bool argument;  // takes one; delete's may be left out
};

constexpr std::array<CommandName, 13> kCommands{{
    {"break", "b", CommandKind::Break, true},
    {"delete", "", CommandKind::Delete, true},
    {"step", "s", CommandKind::Step, false},
    {"next", "n", CommandKind::Next, false},
    {"finish", "", CommandKind::Finish, false},
    {"continue", "c", CommandKind::Continue, false},
    {"reverse-step", "rs", CommandKind::ReverseStep, false},
    {"reverse-next", "rn", CommandKind::ReverseNext, false},
    {"reverse-finish", "", CommandKind::ReverseFinish, false},
    {"reverse-continue", "rc", CommandKind::ReverseContinue, false},
    {"stack", "", CommandKind::Stack, false},
    {"input", "", CommandKind::Input, true},
    {"quit", "", CommandKind::Quit, false},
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

Command wrong(std::string text) { return {CommandKind::Wrong, {}, std::move(text)}; }

}  // namespace

Command parseCommand(std::string_view line) {
  std::vector<std::string_view> words = wordsOf(line);
  if (words.empty()) return {};
  for (const CommandName& c : kCommands) {
    if (words[0] != c.name && words[0] != c.shortName) continue;
    std::string name(c.name);
    if (words.size() > 2 || (words.size() == 2 && !c.argument)) {
      return wrong(name + (c.argument ? " takes one argument" : " takes no argument"));
    }
    if (words.size() == 1 && c.kind == CommandKind::Break) {
      return wrong("break wants a line, FILE:LINE, *CELL or a word");
    }
    if (words.size() == 1 && c.kind == CommandKind::Input) {
      return wrong("input wants four bits, such as 0101");
    }
    return {c.kind, words.size() == 2 ? std::string(words[1]) : std::string(), {}};
  }
  return wrong("unknown command " + std::string(words[0]) +
               "; the commands: break, delete, step, next, finish, continue, stack, input, "
               "quit");
}

}  // namespace zarn
