#include "sim/sim_run.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "common/file_names.h"
#include "common/command_line.h"
#include "image/instruction_set.h"
#include "sim/board_time.h"
#include "sim/debug_session.h"
#include "sim/processor.h"
#include "sim/rtl_model.h"
#include "sim/serial_input.h"
#include "sim/sim_program.h"
#include "sim/sim_text.h"
#include "sim/stimuli.h"

namespace zarn {

namespace {

constexpr char kUsage[] =
    "usage: zarn-sim [--stimuli FILE] [--max-cycles N] [--vcd FILE] [--trace]\n"
    "                [--clocks] [--clock FREQUENCY] [--stacks ram|regs] [--debug]\n"
    "                [--serial-in FILE] [--serial-at FILE] [--serial-out FILE]\n"
    "                [--terminal] NAME\n"
    "       zarn-sim [options] --rom FILE\n"
    "       zarn-sim --dap\n"
    "\n"
    "  NAME              the program NAME.zsf (written with or without .zsf),\n"
    "                    compiled with the ZARN.HED of the current folder\n"
    "  --rom FILE        run a ROM that zarn wrote instead\n"
    "  --debug           run under commands read from standard input: break,\n"
    "                    delete, step, next, finish, continue, stack, x,\n"
    "                    serial, input, quit, and back: reverse-step,\n"
    "                    reverse-next, reverse-finish, reverse-continue (not\n"
    "                    with --trace or --vcd)\n"
    "  --dap             a debug adapter for an editor on standard input and\n"
    "                    output; the program comes with the launch request\n"
    "  --stimuli FILE    input bits over time: lines \"<cycle> <b3b2b1b0>\"\n"
    "  --max-cycles N    fail when the program has not halted after N\n"
    "                    instructions (default 1000000)\n"
    "  --vcd FILE        also write the waveforms to FILE\n"
    "  --trace           print a line for every instruction, the output values\n"
    "                    among them\n"
    "  --clocks          count the clocks too on the closing line\n"
    "  --clock FREQUENCY the board's clock, such as 48MHz: each output value\n"
    "                    is shown with the time at which it is written\n"
    "  --stacks KIND     the stacks in RAM (ram, the default) or in flip-flops\n"
    "                    (regs): a program runs the same on both, only the\n"
    "                    waveforms differ\n"
    "  --serial-in FILE  bytes for the serial port, one after another from the\n"
    "                    start at 115200 baud (417 clocks a bit at 48MHz)\n"
    "  --serial-at FILE  bytes at given cycles: lines \"<cycle> <hh> ...\"\n"
    "  --serial-out FILE the bytes that the program sends (- for standard\n"
    "                    output, among the values as they come)\n"
    "  --terminal        the serial port on this terminal, keys in and bytes\n"
    "                    out as they come, no cycle limit unless given;\n"
    "                    Ctrl-C ends the run\n"
    "  --help            show this and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "The data memory of @ and ! holds 256 words, zero at start, as on the\n"
    "iCEstick and on the HX8K beside a ROM of up to 7936 words; a full ROM\n"
    "on the HX8K leaves it no block RAM: there zarn-fpga makes it 16 words\n"
    "of flip-flops.\n";

struct Options {
  std::string name;
  std::string rom;
  std::string stimuli;
  std::string vcd;
  std::string serialIn, serialAt, serialOut;
  bool terminal = false;
  bool maxGiven = false;
  uint64_t maxCycles = 1000000;
  bool trace = false;
  bool clocks = false;
  bool debug = false;
  bool stackRam = true;  // only the waveforms differ
  std::optional<double> clockHz;
  std::string problem;  // a line for standard error, exit 2
  bool usage = false;   // the usage, exit 2
};

// Like zarn-ghdl: a number of 1 to 9 digits that does not begin with 0.
bool parseMaxCycles(const std::string& text, uint64_t* n) {
  static_assert(kMaxCyclesMost == 999999999);
  if (text.empty() || text.size() > 9 || text[0] < '1' || text[0] > '9') return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  *n = value;
  return true;
}

// Takes the option args[i], and its value when it has one, into o; i is
// left at the last argument taken.
void takeOption(const std::vector<std::string>& args, size_t& i, Options& o) {
  const std::string& a = args[i];
  bool valued = a == "--stimuli" || a == "--max-cycles" || a == "--vcd" || a == "--rom" ||
                a == "--clock" || a == "--stacks" || a == "--serial-in" ||
                a == "--serial-at" || a == "--serial-out";
  if (valued && i + 1 == args.size()) {
    o.usage = true;
    return;
  }
  if (a == "--stimuli") {
    o.stimuli = args[++i];
  } else if (a == "--serial-in") {
    o.serialIn = args[++i];
  } else if (a == "--serial-at") {
    o.serialAt = args[++i];
  } else if (a == "--serial-out") {
    o.serialOut = args[++i];
  } else if (a == "--terminal") {
    o.terminal = true;
  } else if (a == "--max-cycles") {
    o.maxGiven = true;
    if (!parseMaxCycles(args[++i], &o.maxCycles)) {
      o.problem = "--max-cycles wants a number from 1 to " + std::to_string(kMaxCyclesMost);
    }
  } else if (a == "--vcd") {
    o.vcd = args[++i];
  } else if (a == "--rom") {
    if (!o.rom.empty()) o.usage = true;
    o.rom = args[++i];
  } else if (a == "--clock") {
    o.clockHz = parseFrequency(args[++i]);
    if (!o.clockHz) {
      o.problem = "--clock wants a frequency such as 48MHz";
    } else if (*o.clockHz < 1) {
      // Below 1 Hz the times of a long run pass what boardTime shows
      // exactly, to the microsecond.
      o.problem = "--clock wants a frequency from 1Hz";
    }
  } else if (a == "--stacks") {
    const std::string& kind = args[++i];
    if (kind != "ram" && kind != "regs") o.usage = true;
    o.stackRam = kind == "ram";
  } else if (a == "--trace") {
    o.trace = true;
  } else if (a == "--clocks") {
    o.clocks = true;
  } else if (a == "--debug") {
    o.debug = true;
  } else if (a.size() > 1 && a[0] == '-') {
    o.usage = true;
  } else if (o.name.empty()) {
    o.name = a;
  } else {
    o.usage = true;
  }
}

// The options that do not go together, once each is known.
void checkTogether(Options& o) {
  if (o.problem.empty() && o.name.empty() == o.rom.empty()) o.usage = true;
  // A session's inputs and stops are its own: no waveform or trace of it.
  if (o.problem.empty() && !o.usage && o.debug && (o.trace || !o.vcd.empty())) {
    o.problem = "--debug goes with neither --trace nor --vcd";
  }
  if (o.problem.empty() && !o.usage && o.terminal &&
      (o.debug || o.trace || !o.serialOut.empty())) {
    o.problem = "--terminal goes with neither --debug, --trace nor --serial-out";
  }
}

Options parseArgs(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size() && !o.usage && o.problem.empty(); ++i) {
    takeOption(args, i, o);
  }
  checkTogether(o);
  if (o.terminal && !o.maxGiven) o.maxCycles = std::numeric_limits<uint64_t>::max();
  o.name = programName(o.name);
  return o;
}

// Standard output in pieces of some size: a trace has a line per cycle.
class Buffered {
 public:
  explicit Buffered(const Sink& sink) : sink_(sink) {}
  ~Buffered() { flush(); }
  void line(std::string_view text) {
    text_.append(text);
    text_ += '\n';
    if (text_.size() >= 1 << 16) flush();
  }
  void raw(std::string_view bytes) {
    text_.append(bytes);
    if (text_.size() >= 1 << 16) flush();
  }
  void flush() {
    if (!text_.empty()) sink_(text_);
    text_.clear();
  }

 private:
  const Sink& sink_;
  std::string text_;
};

// The bytes sent, in the order and at the clocks at which a terminal on
// the transmit line has them: to standard output among the values, each
// before the values written from its clock on, or kept for a file.
class SentBytes {
 public:
  SentBytes(Buffered& text, bool toText) : text_(text), toText_(toText) {}
  void take(Processor& p) {
    for (const SerialByte& b : p.sent()) {
      pending_.push_back({p.serial().seen(b.clock), static_cast<char>(b.value)});
    }
    p.sent().clear();
  }
  // Those that a terminal has read by clock `clock`.
  void upTo(uint64_t clock) {
    size_t n = 0;
    while (n < pending_.size() && pending_[n].first <= clock) ++n;
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += pending_[i].second;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    if (toText_) {
      text_.raw(bytes);
    } else {
      file_ += bytes;
    }
  }
  const std::string& file() const { return file_; }

 private:
  Buffered& text_;
  bool toText_;
  std::vector<std::pair<uint64_t, char>> pending_;
  std::string file_;
};

// The program and what comes into it during a run.
struct SimInputs {
  SimProgram program;
  std::vector<Stimulus> changes;
  std::vector<SerialInput> serial;
};

// Where a run's inputs and outputs come and go.
struct RunIo {
  const std::vector<Stimulus>& changes;
  const std::vector<SerialInput>& serial;
  SentBytes& sent;
  const SimTerminal* terminal;  // with --terminal
};

// The cycles of one stretch of a run: short where bytes go to a terminal or
// standard output, so that they show as they come.
constexpr uint64_t kStretch = 1 << 16;

// Waits for a keystroke while the program waits for one at KEY with none on
// its way, rather than run the wait at full speed; false once the terminal
// has gone.
bool awaitKey(Processor& p, const SimTerminal& terminal) {
  constexpr uint16_t kKey = wordOf(Instruction::Key);
  while (p.rom()[p.pc()] == kKey && p.serial().coming() == 0 && !p.serial().full()) {
    if (terminal.ended()) return false;
    std::optional<uint8_t> key = terminal.key(100);
    if (key) p.receive(*key);
  }
  return true;
}

// Runs p to its halt, a fault or o.maxCycles, the inputs set from changes
// and the serial bytes received as their cycles come; standard output gets
// the values (and the trace).
Stop runProgram(Processor& p, const Options& o, const RunIo& io, Buffered& text) {
  if (o.trace) text.line(traceHeading());
  const std::vector<Stimulus>& changes = io.changes;
  const std::vector<SerialInput>& serial = io.serial;
  bool shown = io.terminal || o.serialOut == "-";
  size_t next = 0, nextByte = 0;
  Stop stop = Stop::Ran;
  while (stop != Stop::Halted && stop != Stop::Faulted) {
    while (next < changes.size() && changes[next].cycle <= p.cycle()) {
      p.setInputs(changes[next++].bits);
    }
    while (nextByte < serial.size() && serial[nextByte].cycle <= p.cycle()) {
      p.receive(serial[nextByte++].byte);
    }
    if (io.terminal) {
      while (std::optional<uint8_t> key = io.terminal->key(0)) p.receive(*key);
      if (!awaitKey(p, *io.terminal)) break;
    }
    if (p.cycle() == o.maxCycles) break;
    uint64_t until = o.maxCycles;
    if (next < changes.size() && changes[next].cycle < until) until = changes[next].cycle;
    if (nextByte < serial.size() && serial[nextByte].cycle < until) {
      until = serial[nextByte].cycle;
    }
    if (shown && until - p.cycle() > kStretch) until = p.cycle() + kStretch;
    if (o.trace) {
      // A line shows at the end of the instruction's last clock, a byte in
      // the middle of the clock in which its stop bit is read.
      io.sent.upTo(p.clock() + (p.readsOperand() ? 1 : 0));
      text.line(traceLine(p));
      stop = p.step();
    } else {
      stop = p.run(until);
    }
    io.sent.take(p);
    for (const Output& v : p.outputs()) {
      io.sent.upTo(v.clock + 1);
      std::string value = std::to_string(v.value);
      text.line(o.clockHz ? boardTime(v.clock + 1, *o.clockHz) + "  " + value : value);
    }
    p.outputs().clear();
    io.sent.upTo(p.clock() - 1);
    if (shown) text.flush();
  }
  // After a halt the frames being sent go out whole; a fault or time-out
  // stops the terminal too.
  io.sent.upTo(stop == Stop::Halted ? std::numeric_limits<uint64_t>::max() : p.clock() - 1);
  text.flush();
  return stop;
}

// After a time-out, how to allow more.
std::string moreCyclesLine(uint64_t maxCycles) {
  std::string more = moreCyclesText(maxCycles);
  return more.empty() ? more : "zarn-sim: " + more + "\n";
}

// The closing line: the halt, the fault or the time-out; after a time-out,
// how to allow more.
std::string closingLine(const Processor& p, Stop stop, const Options& o, const CellLines& lines) {
  if (stop == Stop::Halted) return "zarn-sim: " + haltedText(p, o.clocks) + "\n";
  if (stop == Stop::Faulted) return "zarn-sim: " + faultText(p.fault(), lines) + "\n";
  return "zarn-sim: " + timeoutText(p, o.maxCycles, lines) + "\n" + moreCyclesLine(o.maxCycles);
}

// The serial bytes of --serial-in and --serial-at; false after saying why
// not.
bool readSerialInput(const Options& o, FileSystem& files, const Sink& err,
                     std::vector<SerialInput>* bytes) {
  for (const std::string* name : {&o.serialIn, &o.serialAt}) {
    if (name->empty()) continue;
    std::string reason;
    bool atOpen = false;
    std::optional<std::string> text = readWholeFile(files, *name, &reason, &atOpen);
    if (!text) {
      err("zarn-sim: cannot read the serial input " + *name + "\n");
      return false;
    }
    uint32_t bad = 0;
    if (name == &o.serialIn) {
      appendRawBytes(*text, bytes);
    } else if (!appendTimedBytes(*text, bytes, &bad)) {
      err("zarn-sim: bad line " + std::to_string(bad) + " in " + *name +
          ": want a cycle, not below the one before, and bytes of two hex digits\n");
      return false;
    }
  }
  return true;
}

// The program and what comes into it: the inputs of --stimuli, read
// before the compile and checked after it, and the serial bytes; false
// after saying why not, with the compile's messages.
bool loadInputs(const Options& o, FileSystem& files, const Sink& err, SimInputs* in) {
  std::optional<std::string> stimuliText;
  if (!o.stimuli.empty()) {
    std::string reason;
    bool atOpen = false;
    stimuliText = readWholeFile(files, o.stimuli, &reason, &atOpen);
    if (!stimuliText) {
      err("zarn-sim: cannot read the stimuli file " + o.stimuli + "\n");
      return false;
    }
  }
  std::string errors;
  bool loaded = loadProgram(o.name, o.rom, files, &in->program, &errors);
  err(errors);
  if (!loaded) return false;
  if (stimuliText) {
    uint32_t bad = 0;
    if (!parseStimuli(*stimuliText, &in->changes, &bad)) {
      err("zarn-sim: bad line " + std::to_string(bad) + " in " + o.stimuli +
          ": want a cycle from 0 to 2147483647, not below the one before, and four bits\n");
      return false;
    }
  }
  return readSerialInput(o, files, err, &in->serial);
}

// The files of a run once it has ended: the bytes sent (--serial-out) and
// the waveforms (--vcd); false after saying why one was not written.
bool writeRunFiles(const Options& o, const SimInputs& in, const SentBytes& sent,
                   FileSystem& files, const Sink& err) {
  if (!o.serialOut.empty() && o.serialOut != "-") {
    std::string reason;
    if (!writeWholeFile(files, o.serialOut, sent.file(), &reason)) {
      err("zarn-sim: cannot write " + o.serialOut + ": " + reason + "\n");
      return false;
    }
  }
  if (!o.vcd.empty()) {
    // The waveforms come from a run of the processor clock by clock.
    RtlModel model(in.program.words, o.stackRam, in.changes, o.maxCycles, in.serial);
    std::string reason;
    if (!writeWholeFile(files, o.vcd, writeVcd(model), &reason)) {
      err("zarn-sim: cannot write " + o.vcd + ": " + reason + "\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int runSim(const std::vector<std::string>& args, FileSystem& files, const Sink& out,
           const Sink& err, const DebugConsole& console, const SimTerminal& terminal) {
  switch (infoRequest(args)) {
    case InfoRequest::Help: out(kUsage); return 0;
    case InfoRequest::Version: out(versionLine("zarn-sim")); return 0;
    case InfoRequest::None: break;
  }
  Options o = parseArgs(args);
  if (!o.problem.empty()) {
    err("zarn-sim: " + o.problem + "\n");
    return 2;
  }
  if (o.usage) {
    err(kUsage);
    return 2;
  }
  SimInputs in;
  if (!loadInputs(o, files, err, &in)) return 1;

  if (o.debug) {
    DebugSettings settings{o.maxCycles, o.clocks, o.clockHz, std::move(in.changes),
                           std::move(in.serial)};
    return runDebugSession(in.program, settings, console, out);
  }
  Processor p(in.program.words);
  Buffered text(out);
  std::optional<TerminalSession> session;
  if (o.terminal) {
    if (!terminal.enter || !terminal.enter()) {
      err("zarn-sim: --terminal wants a terminal on standard input\n");
      return 1;
    }
    session.emplace(terminal);
  }
  SentBytes sent(text, o.terminal || o.serialOut == "-");
  Stop stop = runProgram(p, o, {in.changes, in.serial, sent, o.terminal ? &terminal : nullptr},
                         text);
  session.reset();
  err(closingLine(p, stop, o, in.program.lines));
  if (!writeRunFiles(o, in, sent, files, err)) return 1;
  return stop == Stop::Halted ? 0 : 1;
}

}  // namespace zarn
