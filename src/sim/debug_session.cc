#include "sim/debug_session.h"

#include "common/escape.h"
#include "common/hex.h"
#include "sim/board_time.h"
#include "sim/debug_command.h"
#include "sim/processor.h"
#include "sim/sim_text.h"

namespace zarn {

namespace {

// A run between two looks at Ctrl-C: short enough to stop at once.
constexpr uint64_t kSlice = 1 << 16;

bool allDigits(std::string_view s, size_t most) {
  if (s.empty() || s.size() > most) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

int Session::run(const DebugConsole& console, const Sink& out) {
  console_ = &console;
  for (;;) {
    if (console.terminal && !console.promptShown) out(kDebugPrompt);
    std::optional<std::string> read = console.readLine();
    if (!read) {
      if (console.terminal) out("\n");
      break;
    }
    bool more = obey(parseCommand(*read, commands()));
    out(text_);
    text_.clear();
    if (!more) break;
  }
  return lastEnding_ == Ending::Faulted || lastEnding_ == Ending::TimedOut ? 1 : 0;
}

bool Session::obey(const Command& c) {
  if (!c.command) {
    if (!c.text.empty()) line(c.text);
    return true;
  }
  switch (c.command->effect) {
    case Effect::Stays: c.command->act(*this, c.argument); break;
    case Effect::Forwards:
    case Effect::Back: obeyMove(*c.command); break;
    case Effect::Ends: return false;
  }
  return true;
}

// Once the run has ended a forward move only says so; a move back from
// cycle 0 says that it found nothing.
void Session::obeyMove(const DebugCommand& c) {
  if (c.effect == Effect::Forwards && ending_ != Ending::None) {
    line("the run has ended");
    return;
  }
  Moved m = (this->*c.move)();
  if (m == Moved::AtStart) {
    line("the run is at its start");
  } else {
    report(m);
  }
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

static std::string cellText(uint32_t cell, const std::string& place) {
  return hex(cell) + (place.empty() ? "" : " (" + place + ")");
}

void Session::report(Moved m) {
  if (m != Moved::Ended) {
    line("stopped at cycle " + std::to_string(p_.cycle()) + ", cell " +
         cellText(p_.pc(), place(p_.pc())));
    return;
  }
  line("zarn-sim: " + closingText());
  // At a terminal, how to allow more; a script's session stays as it was.
  if (ending_ == Ending::TimedOut && console_ && console_->terminal &&
      !moreCyclesText(settings_.maxCycles).empty()) {
    line("zarn-sim: " + moreCyclesText(settings_.maxCycles));
  }
}

std::string Session::closingText() const {
  switch (ending_) {
    case Ending::Halted: return haltedText(p_, settings_.clocks);
    case Ending::Faulted: return faultText(p_.fault(), program_.lines);
    default: return timeoutText(p_, settings_.maxCycles, program_.lines);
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
  addBreak(*cell);
  line("breakpoint " + std::to_string(breaks_.size()) + " at cell " +
       cellText(*cell, place(*cell)));
}

size_t Session::addBreak(uint16_t cell) {
  breaks_.push_back(cell);
  if (userBreaks_[cell]++ == 0) p_.setBreakpoint(cell, true);
  return breaks_.size();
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
  std::optional<uint8_t> bits = inputBits(argument);
  if (!bits) {
    line(std::string(kInputWants));
    return;
  }
  setInputBits(*bits);
}

void Session::setInputBits(uint8_t bits) {
  history_.setInput(p_.cycle(), bits);
  p_.setInputs(bits);
}

void Session::showStacks() {
  line("pc " + cellText(p_.pc(), place(p_.pc())));
  Stacks s = p_.stacks();
  std::string data = "data:";
  for (uint32_t i = 0; i < s.dataDepth; ++i) data += " " + hex4(p_.dataEntry(i));
  line(data + " (depth " + std::to_string(s.dataDepth) + ")");
  std::string ret = "return:";
  for (uint32_t i = 0; i < s.returnDepth; ++i) ret += " " + hex4(p_.returnEntry(i));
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
void Session::examine(const std::string& arguments) {
  size_t blank = arguments.find(' ');
  std::string address = arguments.substr(0, blank);
  std::string count = blank == std::string::npos ? std::string() : arguments.substr(blank + 1);
  std::span<const uint16_t> memory = p_.memory();
  std::optional<uint32_t> from = memoryNumber(address);
  std::optional<uint32_t> n = count.empty() ? 1u : memoryNumber(count);
  std::string size = std::to_string(memory.size());
  if (!from || *from >= memory.size()) {
    line("no address " + address + " in the data memory of " + size + " words");
    return;
  }
  if (!n || *n == 0 || *n > memory.size() - *from) {
    line("no count " + count + " of words from " + address + " in the data memory of " + size +
         " words");
    return;
  }
  for (uint32_t at = *from; at < *from + *n; at += 8) {
    std::string text = hex4(static_cast<uint16_t>(at)) + ":";
    for (uint32_t k = at; k < std::min(at + 8, *from + *n); ++k) text += " " + hex4(memory[k]);
    line(text);
  }
}

// What the serial port holds and has done: the bytes received and those
// on their way, the buffer, the bytes lost to it, the transmitter.
void Session::showSerial() {
  const SerialPort& s = p_.serialNow();
  uint64_t clock = p_.clock();
  line("received: " + std::to_string(history_.serialFed() - s.coming()) + " of " +
       std::to_string(settings_.serial.size()) + " bytes, " + std::to_string(s.coming()) +
       " more on the line, " + std::to_string(s.lost()) + " lost to a full buffer");
  line(std::string("buffer: ") + (s.full() ? hex4(s.byte()).substr(2) : "empty"));
  line("sent: " + std::to_string(s.sentCount()) + (s.sentCount() == 1 ? " byte" : " bytes") +
       "; transmitter " +
       (s.transmitterFree() > clock ? "busy to clock " + std::to_string(s.transmitterFree())
                                    : std::string("free")));
}

// The inputs of the cycle where the run stands, as the history holds them.
void Session::applyInputs() { history_.arrive(p_); }

void Session::takeOutputs() {
  for (const Output& v : p_.outputs()) {
    if (onOutput) {
      onOutput(v);
      continue;
    }
    line(outputText(v, settings_.clockHz));
  }
  p_.outputs().clear();
  for (const SerialByte& b : p_.sent()) {
    std::string text = "sent " + hex4(b.value).substr(2);
    if (b.value >= 0x20 && b.value < 0x7f) text += std::string(" '") + static_cast<char>(b.value) + "'";
    line(text);
  }
  p_.sent().clear();
}

Moved Session::end(Ending e) {
  ending_ = e;
  lastEnding_ = e;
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
  for (;;) {
    applyInputs();
    if (p_.cycle() == settings_.maxCycles) return end(Ending::TimedOut);
    uint64_t until = history_.sliceEnd(p_.cycle(), settings_.maxCycles);
    if (console_ && console_->interrupted && until - p_.cycle() > kSlice) {
      until = p_.cycle() + kSlice;
    }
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
    bool returns = p_.rom()[p_.pc()] == kRet;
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
    bool returns = p_.rom()[p_.pc()] == kRet;
    Moved m = atCall() ? stepOver() : stepOne();
    if (m != Moved::Ran) return m;
    if (returns || userBreak(p_.pc())) return Moved::Ran;
    if (interrupted()) return Moved::Stopped;
  }
}

int runDebugSession(const SimProgram& program, const DebugSettings& settings,
                    const DebugConsole& console, const Sink& out) {
  Session session(program, settings);
  return session.run(console, out);
}

}  // namespace zarn
