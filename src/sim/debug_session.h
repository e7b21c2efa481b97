// zarn-sim --debug: the program runs under commands read a line at a time,
// stopping at breakpoints, stepping by instruction or by source line, and
// showing the stacks. Everything the session prints goes to one sink.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/escape.h"
#include "image/instruction_set.h"
#include "sim/debug_command.h"
#include "sim/processor.h"
#include "sim/run_history.h"
#include "sim/serial_input.h"
#include "sim/sim_program.h"
#include "sim/stimuli.h"

namespace zarn {

// Where text goes, as it comes.
using Sink = std::function<void(std::string_view)>;

inline constexpr char kDebugPrompt[] = "(zarn-sim) ";

// The lines the session reads: none at the end of the input. At a terminal
// the session shows a prompt before each, unless the reader shows it.
// interrupted, where set, says whether Ctrl-C asked a run to stop: it is
// asked between slices of a run.
struct DebugConsole {
  std::function<std::optional<std::string>()> readLine;
  bool terminal = false;
  bool promptShown = false;  // by readLine
  std::function<bool()> interrupted;
};

struct DebugSettings {
  uint64_t maxCycles = 1000000;
  bool clocks = false;              // the closing line counts the clocks
  std::optional<double> clockHz;    // output values with their times
  std::vector<Stimulus> changes;    // until an input command
  // The bytes that the serial port receives, at their cycles: inputs of
  // the run as the stimuli are, so that a run again from a checkpoint gets
  // the same bytes at the same cycles.
  std::vector<SerialInput> serial;
};

enum class Ending : uint8_t { None, Halted, Faulted, TimedOut };

// How a move of the processor ended.
enum class Moved : uint8_t {
  Ran,         // it went as far as it was asked
  Breakpoint,  // it stands at a breakpoint
  Ended,       // the program halted, faulted or ran out of cycles
  Stopped,     // Ctrl-C, or the adapter's pause, stopped it
  AtStart,     // there is no earlier cycle to go back to
};

// One run of the program under the debugger: its processor, breakpoints,
// moves forwards and back, and the commands of --debug. zarn-sim --dap
// drives the same session through its public part.
class Session {
 public:
  static constexpr uint16_t kCall = wordOf(Instruction::Call);
  static constexpr uint16_t kRet = wordOf(Instruction::Ret);

  Session(const SimProgram& program, const DebugSettings& settings)
      : program_(program),
        settings_(settings),
        p_(program.words),
        userBreaks_(program.words.size()),
        history_(settings.changes, settings.serial) {
    history_.arrive(p_);
  }

  int run(const DebugConsole& console, const Sink& out);

  // The commands of --debug, one row each.
  static std::span<const DebugCommand> commands();

  // The moves, each from where the run stands.
  Moved stepOne();
  Moved next();
  Moved finish();
  Moved runFree();
  Moved reverseStep();
  Moved reverseNext();
  Moved reverseFinish();
  Moved reverseContinue();

  // A breakpoint at cell; its number, from 1.
  size_t addBreak(uint16_t cell);
  std::optional<uint16_t> cellOf(const std::string& argument, std::string* why) const;
  void deleteBreak(const std::string& argument);
  void setInputBits(uint8_t bits);

  const Processor& processor() const { return p_; }
  const SimProgram& program() const { return program_; }
  const RunHistory& history() const { return history_; }
  Ending ending() const { return ending_; }
  Ending lastEnding() const { return lastEnding_; }
  // The closing line of the run that has ended, as a plain run's.
  std::string closingText() const;
  // "demo.zsf:4:10 pulse", "demo.zsf:4", or empty: where cell came from.
  std::string place(uint32_t cell) const;
  // Each output value as the program writes it; without, they are lines of
  // the command's text.
  std::function<void(const Output&)> onOutput;
  // The console whose interrupted stops a run, for a session driven from
  // elsewhere than run(): zarn-sim --dap's pause.
  void attach(const DebugConsole& console) { console_ = &console; }
  // What the commands have written since the last take.
  std::string takeText() { return std::exchange(text_, std::string()); }

 private:
  bool obey(const Command& c);  // false for quit
  void obeyMove(const DebugCommand& c);
  void breakAt(const std::string& argument);
  void setInput(const std::string& argument);
  void showStacks();
  void examine(const std::string& arguments);  // "ADDR" or "ADDR COUNT"
  void showSerial();
  void report(Moved m);

  Moved stepOver();
  bool atCall() const { return p_.rom()[p_.pc()] == kCall && p_.readsOperand(); }
  bool userBreak(uint16_t cell) const { return userBreaks_[cell] > 0; }
  void setTemporary(std::optional<uint16_t> cell);
  void applyInputs();
  void takeOutputs();
  Moved end(Ending e);
  Moved backTo(std::optional<uint64_t> cycle, bool atBreak);
  // A line of the session's output: the words of the source and of the
  // commands in it are escaped, as zarn-check shows them, so that no byte
  // of theirs reaches the terminal as a control.
  void line(const std::string& text) {
    appendEscaped(text_, text);
    text_ += '\n';
  }
  bool interrupted() const { return console_ && console_->interrupted && console_->interrupted(); }

  const SimProgram& program_;
  const DebugSettings& settings_;
  const DebugConsole* console_ = nullptr;
  Processor p_;
  std::vector<uint32_t> userBreaks_;              // by cell, how many
  std::vector<std::optional<uint16_t>> breaks_;   // by number - 1
  std::optional<uint16_t> temporary_;             // the end of a call stepped over
  RunHistory history_;     // the inputs, from the stimuli and input commands
  Ending ending_ = Ending::None;
  Ending lastEnding_ = Ending::None;  // how the run last ended, back in time or not
  std::string text_;       // what goes out at the end of the command
};

// Runs the session to quit or the end of its input. Returns the exit
// status: 1 when the program faulted or did not halt within maxCycles,
// else 0.
int runDebugSession(const SimProgram& program, const DebugSettings& settings,
                    const DebugConsole& console, const Sink& out);

}  // namespace zarn
