// The commands of zarn-sim --debug, one row each, and the reading of a line
// into one of them. The rows drive everything about a command: its names,
// its argument, what an empty line at a terminal repeats, the reply to an
// unknown command, and what runs it. A new command is a new row in
// Session::commands() (debug_command.cc).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zarn {

class Session;
enum class Moved : uint8_t;

enum class Takes : uint8_t {
  Nothing,
  One,       // one word, needed
  Optional,  // one word or none
  OneOrTwo,  // one word, needed, and one more or none: both in argument,
             // a blank between them
};

// What running a command does to the run.
enum class Effect : uint8_t {
  Stays,     // act runs; the run does not move
  Forwards,  // move runs it on, once it has not ended
  Back,      // move takes it back in time
  Ends,      // the session
};

struct DebugCommand {
  std::string_view name = {};
  std::string_view shortName = {};  // empty for none
  Takes takes = Takes::Nothing;
  std::string_view wants = {};      // the reply when a needed argument is left out
  Effect effect = Effect::Stays;
  Moved (Session::*move)() = nullptr;                        // Forwards and Back
  void (*act)(Session&, const std::string& argument) = nullptr;  // Stays
  bool listed = true;  // named in the reply to an unknown command
};

// An empty line at a terminal repeats the last command that moved the run.
inline bool movesRun(const DebugCommand& c) {
  return c.effect == Effect::Forwards || c.effect == Effect::Back;
}

struct Command {
  const DebugCommand* command = nullptr;  // none for an empty or a wrong line
  std::string argument;                   // the word after the command, if any
  std::string text;                       // for a wrong line: what to print
};

// What input says of anything but four bits, in --debug and in the
// adapter's debug console alike.
inline constexpr std::string_view kInputWants = "input wants four bits, such as 0101";

// The row whose name or short form word is; none for an unknown word.
const DebugCommand* findCommand(std::span<const DebugCommand> commands, std::string_view word);

// The command of one line: its name or short form, then the word its row
// takes, if any.
Command parseCommand(std::string_view line, std::span<const DebugCommand> commands);

// The four input bits of "0101", b3 first; none for anything else.
std::optional<uint8_t> inputBits(std::string_view text);

}  // namespace zarn
