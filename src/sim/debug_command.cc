#include "sim/debug_command.h"

#include <array>
#include <vector>

#include "sim/debug_session.h"

namespace zarn {

// The reply to an unknown command names the rows in this order, leaving
// out the reverse ones.
std::span<const DebugCommand> Session::commands() {
  using S = Session;
  static constexpr std::array rows{
      DebugCommand{.name = "break", .shortName = "b", .takes = Takes::One,
                   .wants = "break wants a line, FILE:LINE, *CELL or a word",
                   .act = [](S& s, const std::string& a) { s.breakAt(a); }},
      DebugCommand{.name = "delete", .takes = Takes::Optional,
                   .act = [](S& s, const std::string& a) { s.deleteBreak(a); }},
      DebugCommand{.name = "step", .shortName = "s", .effect = Effect::Forwards,
                   .move = &S::stepOne},
      DebugCommand{.name = "next", .shortName = "n", .effect = Effect::Forwards, .move = &S::next},
      DebugCommand{.name = "finish", .effect = Effect::Forwards, .move = &S::finish},
      DebugCommand{.name = "continue", .shortName = "c", .effect = Effect::Forwards,
                   .move = &S::runFree},
      DebugCommand{.name = "reverse-step", .shortName = "rs", .effect = Effect::Back,
                   .move = &S::reverseStep, .listed = false},
      DebugCommand{.name = "reverse-next", .shortName = "rn", .effect = Effect::Back,
                   .move = &S::reverseNext, .listed = false},
      DebugCommand{.name = "reverse-finish", .effect = Effect::Back, .move = &S::reverseFinish,
                   .listed = false},
      DebugCommand{.name = "reverse-continue", .shortName = "rc", .effect = Effect::Back,
                   .move = &S::reverseContinue, .listed = false},
      DebugCommand{.name = "stack", .act = [](S& s, const std::string&) { s.showStacks(); }},
      DebugCommand{.name = "x", .takes = Takes::OneOrTwo,
                   .wants = "x wants an address of the data memory and a count, such as x 0x10 4",
                   .act = [](S& s, const std::string& a) { s.examine(a); }},
      DebugCommand{.name = "serial", .act = [](S& s, const std::string&) { s.showSerial(); }},
      DebugCommand{.name = "input", .takes = Takes::One, .wants = kInputWants,
                   .act = [](S& s, const std::string& a) { s.setInput(a); }},
      DebugCommand{.name = "quit", .effect = Effect::Ends},
  };
  return rows;
}

namespace {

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

Command wrong(std::string text) { return {nullptr, {}, std::move(text)}; }

std::string unknownText(std::string_view word, std::span<const DebugCommand> commands) {
  std::string text = "unknown command " + std::string(word) + "; the commands:";
  const char* separator = " ";
  for (const DebugCommand& c : commands) {
    if (!c.listed) continue;
    text += separator;
    text += c.name;
    separator = ", ";
  }
  return text;
}

}  // namespace

const DebugCommand* findCommand(std::span<const DebugCommand> commands, std::string_view word) {
  for (const DebugCommand& c : commands) {
    if (word == c.name || (!c.shortName.empty() && word == c.shortName)) return &c;
  }
  return nullptr;
}

Command parseCommand(std::string_view line, std::span<const DebugCommand> commands) {
  std::vector<std::string_view> words = wordsOf(line);
  if (words.empty()) return {};
  const DebugCommand* c = findCommand(commands, words[0]);
  if (!c) return wrong(unknownText(words[0], commands));
  bool none = c->takes == Takes::Nothing, two = c->takes == Takes::OneOrTwo;
  if (words.size() > (two ? 3u : 2u) || (words.size() == 2 && none)) {
    return wrong(std::string(c->name) + (none  ? " takes no argument"
                                         : two ? " takes one or two arguments"
                                               : " takes one argument"));
  }
  bool needs = c->takes == Takes::One || two;
  if (words.size() == 1 && needs) return wrong(std::string(c->wants));
  std::string argument = words.size() >= 2 ? std::string(words[1]) : std::string();
  if (words.size() == 3) argument += " " + std::string(words[2]);
  return {c, argument, {}};
}

std::optional<uint8_t> inputBits(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  uint8_t bits = 0;
  for (char c : text) {
    if (c != '0' && c != '1') return std::nullopt;
    bits = static_cast<uint8_t>(bits << 1 | (c - '0'));
  }
  return bits;
}

}  // namespace zarn
