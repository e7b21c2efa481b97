#include "sim/debug_session.h"

#include "check/escape.h"
#include "common/hex.h"
#include "image/instruction_set.h"
#include "sim/board_time.h"
#include "sim/debug_command.h"
#include "sim/processor.h"
#include "sim/sim_text.h"

namespace zarn {

namespace {

enum class Ending : uint8_t { None, Halted, Faulted, TimedOut };

// How a move of the processor ended.
enum class Moved : uint8_t {
  Ran,         // it went as far as it was asked
  Breakpoint,  // it stands at a breakpoint
  Ended,       // the program halted, faulted or ran out of cycles
  Stopped,     // Ctrl-C stopped it
};

// A run between two looks at Ctrl-C: short enough to stop at once.
constexpr uint64_t kSlice = 1 << 16;

std::string word4(uint16_t w) {
  char digits[4];
  return std::string(digits, putHex4(digits, w));
}

bool allDigits(std::string_view s, size_t most) {
  if (s.empty() || s.size() > most) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

class Session {
 public:
  Session(const SimProgram& program, const DebugSettings& settings)
      : program_(program),
        settings_(settings),
        p_(program.words),
        userBreaks_(program.words.size()) {}

  int run(const DebugConsole& console, const Sink& out);

 private:
  bool obey(const Command& c);  // false for quit
  void breakAt(const std::string& argument);
  std::optional<uint16_t> cellOf(const std::string& argument, std::string* why) const;
  void deleteBreak(const std::string& argument);
  void setInput(const std::string& argument);
  void showStacks();
  void examine(const std::string& address, const std::string& count);
  void showSerial();
  void report(Moved m);
  Moved next();
  Moved finish();

  Moved stepOne();
  Moved runFree();
  Moved stepOver();
  bool atCall() const { return p_.rom()[p_.pc()] == wordOf(Instruction::Call) && p_.readsOperand(); }
  bool userBreak(uint16_t cell) const { return userBreaks_[cell] > 0; }
  void setTemporary(std::optional<uint16_t> cell);
  void applyInputs();
  void takeOutputs();
  Moved end(Ending e);
  std::string place(uint32_t cell) const;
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
  Processor p_;
  std::vector<uint32_t> userBreaks_;              // by cell, how many
  std::vector<std::optional<uint16_t>> breaks_;   // by number - 1
  std::optional<uint16_t> temporary_;             // the end of a call stepped over
  size_t nextChange_ = 0;
  size_t nextByte_ = 0;    // of settings_.serial
  uint64_t sentCount_ = 0;
  bool inputSet_ = false;  // an input command overrides the stimuli
  Ending ending_ = Ending::None;
  std::string text_;       // what goes out at the end of the command
  const DebugConsole* console_ = nullptr;
};

int Session::run(const DebugConsole& console, const Sink& out) {
  console_ = &console;
  for (;;) {
    if (console.terminal && !console.promptShown) out(kDebugPrompt);
    std::optional<std::string> read = console.readLine();
    if (!read) {
      if (console.terminal) out("\n");
      break;
    }
    bool more = obey(parseCommand(*read));
    out(text_);
    text_.clear();
    if (!more) break;
  }
  return ending_ == Ending::Faulted || ending_ == Ending::TimedOut ? 1 : 0;
}

bool Session::obey(const Command& c) {
  bool moves = c.kind == CommandKind::Step || c.kind == CommandKind::Next ||
               c.kind == CommandKind::Finish || c.kind == CommandKind::Continue;
  if (moves && ending_ != Ending::None) {
    line("the run has ended");
    return true;
  }
  switch (c.kind) {
    case CommandKind::None: break;
    case CommandKind::Wrong: line(c.text); break;
    case CommandKind::Break: breakAt(c.argument); break;
    case CommandKind::Delete: deleteBreak(c.argument); break;
    case CommandKind::Step: report(stepOne()); break;
    case CommandKind::Next: report(next()); break;
    case CommandKind::Finish: report(finish()); break;
    case CommandKind::Continue: report(runFree()); break;
    case CommandKind::Stack: showStacks(); break;
    case CommandKind::Examine: examine(c.argument, c.second); break;
    case CommandKind::Serial: showSerial(); break;
    case CommandKind::Input: setInput(c.argument); break;
    case CommandKind::Quit: return false;
  }
  return true;
}

// "demo.zsf:4:10 pulse" for a cell that a word of the source made, or
// "demo.zsf:4" when only its line is known; empty for any other cell.
std::string Session::place(uint32_t cell) const {
  const SourcePlace* at = program_.placeOf(cell);
  if (!at) return {};
  std::string text = program_.source + ":" + std::to_string(at->line);
  if (at->column == 0) return text;
  return text + ":" + std::to_string(at->column) + " " + at->word;
}

std::string cellText(uint32_t cell, const std::string& place) {
  return hex(cell) + (place.empty() ? "" : " (" + place + ")");
}

void Session::report(Moved m) {
  if (m != Moved::Ended) {
    line("stopped at cycle " + std::to_string(p_.cycle()) + ", cell " +
         cellText(p_.pc(), place(p_.pc())));
    return;
  }
  switch (ending_) {
    case Ending::Halted: line("zarn-sim: " + haltedText(p_, settings_.clocks)); break;
    case Ending::Faulted: line("zarn-sim: " + faultText(p_.fault(), program_.lines)); break;
    default:
      line("zarn-sim: " + timeoutText(p_, settings_.maxCycles, program_.lines));
      // At a terminal, how to allow more; a script's session stays as it was.
      if (console_->terminal && !moreCyclesText(settings_.maxCycles).empty()) {
        line("zarn-sim: " + moreCyclesText(settings_.maxCycles));
      }
      break;
  }
}

std::optional<uint16_t> Session::cellOf(const std::string& argument, std::string* why) const {
  *why = "no cell for " + argument;
  if (argument[0] == '*') {
    std::string_view digits = std::string_view(argument).substr(1);
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    uint32_t cell = 0;
    for (char c : digits) {
      int d = hexDigit(c);
      if (d < 0) return std::nullopt;
      cell = cell * 16 + static_cast<uint32_t>(d);
    }
    if (cell >= program_.words.size()) return std::nullopt;
    return static_cast<uint16_t>(cell);
  }
  std::string_view lineText = argument;
  size_t colon = argument.rfind(':');
  if (colon != std::string::npos && !program_.source.empty() &&
      std::string_view(argument).substr(0, colon) == program_.source) {
    lineText = std::string_view(argument).substr(colon + 1);
  }
  if (allDigits(lineText, 9)) {
    return program_.firstCellOfLine(static_cast<uint32_t>(std::stoul(std::string(lineText))));
  }
  if (!program_.compile) {
    *why += "; with --rom, break takes *CELL";
    return std::nullopt;
  }
  return program_.firstCellOfDefinition(argument);
}

void Session::breakAt(const std::string& argument) {
  std::string why;
  std::optional<uint16_t> cell = cellOf(argument, &why);
  if (!cell) {
    line(why);
    return;
  }
  breaks_.push_back(cell);
  if (userBreaks_[*cell]++ == 0) p_.setBreakpoint(*cell, true);
  line("breakpoint " + std::to_string(breaks_.size()) + " at cell " +
       cellText(*cell, place(*cell)));
}

void Session::deleteBreak(const std::string& argument) {
  size_t first = 0;
  size_t end = breaks_.size();
  if (!argument.empty()) {
    size_t k = allDigits(argument, 9) ? std::stoul(argument) : 0;
    if (k == 0 || k > breaks_.size() || !breaks_[k - 1]) {
      line("no breakpoint " + argument);
      return;
    }
    first = k - 1;
    end = k;
  }
  for (size_t i = first; i < end; ++i) {
    if (!breaks_[i]) continue;
    uint16_t cell = *breaks_[i];
    breaks_[i].reset();
    if (--userBreaks_[cell] == 0 && temporary_ != cell) p_.setBreakpoint(cell, false);
  }
}

void Session::setInput(const std::string& argument) {
  uint8_t bits = 0;
  for (char c : argument) {
    if (argument.size() != 4 || (c != '0' && c != '1')) {
      line("input wants four bits, such as 0101");
      return;
    }
    bits = static_cast<uint8_t>(bits << 1 | (c - '0'));
  }
  inputSet_ = true;
  p_.setInputs(bits);
}

void Session::showStacks() {
  line("pc " + cellText(p_.pc(), place(p_.pc())));
  Stacks s = p_.stacks();
  std::string data = "data:";
  for (uint32_t i = 0; i < s.dataDepth; ++i) data += " " + word4(p_.dataEntry(i));
  line(data + " (depth " + std::to_string(s.dataDepth) + ")");
  std::string ret = "return:";
  for (uint32_t i = 0; i < s.returnDepth; ++i) ret += " " + word4(p_.returnEntry(i));
  line(ret + " (depth " + std::to_string(s.returnDepth) + ")");
}

// A number of the data memory: decimal, or hexadecimal after 0x.
std::optional<uint32_t> memoryNumber(std::string_view text) {
  bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
  if (hexadecimal) text.remove_prefix(2);
  if (text.empty() || text.size() > (hexadecimal ? 4u : 5u)) return std::nullopt;
  uint32_t n = 0;
  for (char c : text) {
    int d = hexadecimal ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return std::nullopt;
    n = n * (hexadecimal ? 16 : 10) + static_cast<uint32_t>(d);
  }
  return n;
}

// COUNT words of the data memory from ADDR, eight to a line, each line
// led by the address of its first word.
void Session::examine(const std::string& address, const std::string& count) {
  std::span<const uint16_t> memory = p_.memory();
  std::optional<uint32_t> from = memoryNumber(address);
  std::optional<uint32_t> n = count.empty() ? 1u : memoryNumber(count);
  if (!from || *from >= memory.size()) {
    line("no address " + address + " in the data memory of " + std::to_string(memory.size()) +
         " words");
    return;
  }
  if (!n || *n == 0 || *n > memory.size() - *from) {
    line("no count " + count + " of words from " + address + " in the data memory of " +
         std::to_string(memory.size()) + " words");
    return;
  }
  for (uint32_t at = *from; at < *from + *n; at += 8) {
    std::string text = word4(static_cast<uint16_t>(at)) + ":";
    for (uint32_t k = at; k < std::min(at + 8, *from + *n); ++k) text += " " + word4(memory[k]);
    line(text);
  }
}

// What the serial port holds and has done: the bytes received and those
// on their way, the buffer, the bytes lost to it, the transmitter.
void Session::showSerial() {
  const SerialPort& s = p_.serialNow();
  uint64_t clock = p_.clock();
  line("received: " + std::to_string(nextByte_ - s.coming()) + " of " +
       std::to_string(settings_.serial.size()) + " bytes, " + std::to_string(s.coming()) +
       " more on the line, " + std::to_string(s.lost()) + " lost to a full buffer");
  line(std::string("buffer: ") + (s.full() ? word4(s.byte()).substr(2) : "empty"));
  line("sent: " + std::to_string(sentCount_) + (sentCount_ == 1 ? " byte" : " bytes") +
       "; transmitter " +
       (s.transmitterFree() > clock
            ? "busy to clock " + std::to_string(s.transmitterFree())
            : std::string("free")));
}

// The stimuli whose cycles have come, until an input command, and the
// serial bytes whose cycles have come.
void Session::applyInputs() {
  const std::vector<SerialInput>& bytes = settings_.serial;
  while (nextByte_ < bytes.size() && bytes[nextByte_].cycle <= p_.cycle()) {
    p_.receive(bytes[nextByte_++].byte);
  }
  if (inputSet_) return;
  const std::vector<Stimulus>& changes = settings_.changes;
  while (nextChange_ < changes.size() && changes[nextChange_].cycle <= p_.cycle()) {
    p_.setInputs(changes[nextChange_++].bits);
  }
}

void Session::takeOutputs() {
  for (const Output& v : p_.outputs()) {
    std::string value = std::to_string(v.value);
    line(settings_.clockHz ? boardTime(v.clock + 1, *settings_.clockHz) + "  " + value : value);
  }
  p_.outputs().clear();
  for (const SerialByte& b : p_.sent()) {
    std::string text = "sent " + word4(b.value).substr(2);
    if (b.value >= 0x20 && b.value < 0x7f) text += std::string(" '") + static_cast<char>(b.value) + "'";
    line(text);
  }
  sentCount_ += p_.sent().size();
  p_.sent().clear();
}

Moved Session::end(Ending e) {
  ending_ = e;
  return Moved::Ended;
}

Moved Session::stepOne() {
  applyInputs();
  if (p_.cycle() == settings_.maxCycles) return end(Ending::TimedOut);
  Stop stop = p_.step();
  takeOutputs();
  if (stop == Stop::Halted) return end(Ending::Halted);
  if (stop == Stop::Faulted) return end(Ending::Faulted);
  return Moved::Ran;
}

// To the next breakpoint or the end, at full speed; the instruction where
// the run stands goes first, breakpoint or not.
Moved Session::runFree() {
  Moved first = stepOne();
  if (first != Moved::Ran) return first;
  const std::vector<Stimulus>& changes = settings_.changes;
  for (;;) {
    applyInputs();
    if (p_.cycle() == settings_.maxCycles) return end(Ending::TimedOut);
    uint64_t until = settings_.maxCycles;
    if (!inputSet_ && nextChange_ < changes.size() && changes[nextChange_].cycle < until) {
      until = changes[nextChange_].cycle;
    }
    const std::vector<SerialInput>& bytes = settings_.serial;
    if (nextByte_ < bytes.size() && bytes[nextByte_].cycle < until) until = bytes[nextByte_].cycle;
    if (console_->interrupted && until - p_.cycle() > kSlice) until = p_.cycle() + kSlice;
    Stop stop = p_.run(until);
    takeOutputs();
    if (stop == Stop::Halted) return end(Ending::Halted);
    if (stop == Stop::Faulted) return end(Ending::Faulted);
    if (stop == Stop::Breakpoint) return Moved::Breakpoint;
    if (interrupted()) return Moved::Stopped;
  }
}

void Session::setTemporary(std::optional<uint16_t> cell) {
  if (temporary_ && !userBreak(*temporary_)) p_.setBreakpoint(*temporary_, false);
  temporary_ = cell;
  if (cell) p_.setBreakpoint(*cell, true);
}

// The CALL at pc and all it calls, up to the cell after it with the return
// stack as deep as now; a breakpoint on the way stops it.
Moved Session::stepOver() {
  uint32_t back = p_.pc() + 2u;
  uint32_t depth = p_.stacks().returnDepth;
  Moved m = stepOne();
  if (back < program_.words.size()) setTemporary(static_cast<uint16_t>(back));
  while (m == Moved::Ran || m == Moved::Breakpoint) {
    if (p_.pc() == back && p_.stacks().returnDepth == depth) {
      m = Moved::Ran;
      break;
    }
    if (userBreak(p_.pc())) {
      m = Moved::Breakpoint;
      break;
    }
    m = runFree();
  }
  setTemporary(std::nullopt);
  return m;
}

// Instructions, calls stepped over, until pc is on another source line
// than where it began, the definition returns, or a breakpoint.
Moved Session::next() {
  const SourcePlace* start = program_.placeOf(p_.pc());
  uint32_t from = start ? start->line : 0;
  bool anyPlace = !program_.lines.empty();
  for (;;) {
    bool returns = p_.rom()[p_.pc()] == wordOf(Instruction::Ret);
    Moved m = atCall() ? stepOver() : stepOne();
    if (m != Moved::Ran) return m;
    if (returns || !anyPlace || userBreak(p_.pc())) return Moved::Ran;
    if (interrupted()) return Moved::Stopped;
    const SourcePlace* here = program_.placeOf(p_.pc());
    if (here && here->line != from) return Moved::Ran;
  }
}

// Instructions, calls stepped over, until the RET of the definition where
// the run stands has run, or a breakpoint.
Moved Session::finish() {
  for (;;) {
    bool returns = p_.rom()[p_.pc()] == wordOf(Instruction::Ret);
    Moved m = atCall() ? stepOver() : stepOne();
    if (m != Moved::Ran) return m;
    if (returns || userBreak(p_.pc())) return Moved::Ran;
    if (interrupted()) return Moved::Stopped;
  }
}

}  // namespace

int runDebugSession(const SimProgram& program, const DebugSettings& settings,
                    const DebugConsole& console, const Sink& out) {
  Session session(program, settings);
  return session.run(console, out);
}

}  // namespace zarn
