#include "sim/sim_run.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "common/file_names.h"
#include "common/command_line.h"
#include "sim/board_time.h"
#include "sim/debug_session.h"
#include "sim/processor.h"
#include "sim/rtl_model.h"
#include "sim/sim_program.h"
#include "sim/sim_text.h"
#include "sim/stimuli.h"

namespace zarn {

namespace {

constexpr char kUsage[] =
    "usage: zarn-sim [--stimuli FILE] [--max-cycles N] [--vcd FILE] [--trace]\n"
    "                [--clocks] [--clock FREQUENCY] [--stacks ram|regs] [--debug] NAME\n"
    "       zarn-sim [options] --rom FILE\n"
    "       zarn-sim --dap\n"
    "\n"
    "  NAME              the program NAME.zsf (written with or without .zsf),\n"
    "                    compiled with the ZARN.HED of the current folder\n"
    "  --rom FILE        run a ROM that zarn wrote instead\n"
    "  --debug           run under commands read from standard input: break,\n"
    "                    delete, step, next, finish, continue, stack, input,\n"
    "                    quit, and back: reverse-step, reverse-next,\n"
    "                    reverse-finish, reverse-continue (not with --trace\n"
    "                    or --vcd)\n"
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
    "  --help            show this and exit\n"
    "  --version         show the version and exit\n";

struct Options {
  std::string name;
  std::string rom;
  std::string stimuli;
  std::string vcd;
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

Options parseArgs(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size() && !o.usage && o.problem.empty(); ++i) {
    const std::string& a = args[i];
    bool valued = a == "--stimuli" || a == "--max-cycles" || a == "--vcd" || a == "--rom" ||
                  a == "--clock" || a == "--stacks";
    if (valued && i + 1 == args.size()) {
      o.usage = true;
      break;
    }
    if (a == "--stimuli") {
      o.stimuli = args[++i];
    } else if (a == "--max-cycles") {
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
  if (o.problem.empty() && o.name.empty() == o.rom.empty()) o.usage = true;
  // A session's inputs and stops are its own: no waveform or trace of it.
  if (o.problem.empty() && !o.usage && o.debug && (o.trace || !o.vcd.empty())) {
    o.problem = "--debug goes with neither --trace nor --vcd";
  }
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
  void flush() {
    if (!text_.empty()) sink_(text_);
    text_.clear();
  }

 private:
  const Sink& sink_;
  std::string text_;
};

// Runs p to its halt, a fault or o.maxCycles, the inputs set from changes
// as their cycles come; standard output gets the values (and the trace).
Stop runProgram(Processor& p, const Options& o, const std::vector<Stimulus>& changes,
                Buffered& text) {
  if (o.trace) text.line(traceHeading());
  size_t next = 0;
  Stop stop = Stop::Ran;
  while (stop != Stop::Halted && stop != Stop::Faulted) {
    while (next < changes.size() && changes[next].cycle <= p.cycle()) {
      p.setInputs(changes[next++].bits);
    }
    if (p.cycle() == o.maxCycles) break;
    uint64_t until = o.maxCycles;
    if (next < changes.size() && changes[next].cycle < until) until = changes[next].cycle;
    if (o.trace) {
      text.line(traceLine(p));
      stop = p.step();
    } else {
      stop = p.run(until);
    }
    for (const Output& v : p.outputs()) {
      std::string value = std::to_string(v.value);
      text.line(o.clockHz ? boardTime(v.clock + 1, *o.clockHz) + "  " + value : value);
    }
    p.outputs().clear();
  }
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

}  // namespace

int runSim(const std::vector<std::string>& args, FileSystem& files, const Sink& out,
           const Sink& err, const DebugConsole& console) {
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
  std::optional<std::string> stimuliText;
  if (!o.stimuli.empty()) {
    std::string reason;
    bool atOpen = false;
    stimuliText = readWholeFile(files, o.stimuli, &reason, &atOpen);
    if (!stimuliText) {
      err("zarn-sim: cannot read the stimuli file " + o.stimuli + "\n");
      return 1;
    }
  }

  std::string errors;
  SimProgram program;
  bool loaded = loadProgram(o.name, o.rom, files, &program, &errors);
  err(errors);
  if (!loaded) return 1;
  const std::vector<uint16_t>& words = program.words;
  const CellLines& lines = program.lines;
  std::vector<Stimulus> changes;
  if (stimuliText) {
    uint32_t bad = 0;
    if (!parseStimuli(*stimuliText, &changes, &bad)) {
      err("zarn-sim: bad line " + std::to_string(bad) + " in " + o.stimuli +
          ": want a cycle from 0 to 2147483647, not below the one before, and four bits\n");
      return 1;
    }
  }

  if (o.debug) {
    DebugSettings settings{o.maxCycles, o.clocks, o.clockHz, std::move(changes)};
    return runDebugSession(program, settings, console, out);
  }
  Processor p(words);
  Buffered text(out);
  Stop stop = runProgram(p, o, changes, text);
  err(closingLine(p, stop, o, lines));
  if (!o.vcd.empty()) {
    // The waveforms come from a run of the processor clock by clock.
    RtlModel model(words, o.stackRam, changes, o.maxCycles);
    std::string reason;
    if (!writeWholeFile(files, o.vcd, writeVcd(model), &reason)) {
      err("zarn-sim: cannot write " + o.vcd + ": " + reason + "\n");
      return 1;
    }
  }
  return stop == Stop::Halted ? 0 : 1;
}

}  // namespace zarn
