// The adapter's messages: reading them, one row per request with what it
// needs before it may come, the responses and events, and the moves.
// What the requests show of the run is in dap_views.cc.
#include "sim/dap_adapter.h"

#include <utility>

#include "common/command_line.h"
#include "common/file_names.h"
#include "sim/board_time.h"
#include "sim/placed_files.h"
#include "sim/serial_input.h"

namespace zarn {

namespace {

constexpr int64_t kThread = 1;

}  // namespace

DebugAdapter::DebugAdapter(FileSystem& files, DapIo io) : files_(files), io_(std::move(io)) {}

DebugAdapter::~DebugAdapter() = default;

const std::vector<DebugAdapter::Request>& DebugAdapter::requests() {
  static const std::vector<Request> rows = {
      {"initialize", Need::Nothing, &DebugAdapter::initialize},
      {"launch", Need::Initialized, &DebugAdapter::launch},
      {"configurationDone", Need::Launched, &DebugAdapter::configurationDone},
      {"disconnect", Need::Nothing, &DebugAdapter::disconnect},
      {"terminate", Need::Launched, &DebugAdapter::terminate},
      {"setBreakpoints", Need::Launched, &DebugAdapter::setBreakpoints},
      {"setFunctionBreakpoints", Need::Launched, &DebugAdapter::setFunctionBreakpoints},
      {"setInstructionBreakpoints", Need::Launched, &DebugAdapter::setInstructionBreakpoints},
      {"setExceptionBreakpoints", Need::Launched, &DebugAdapter::setExceptionBreakpoints},
      {"threads", Need::Initialized, &DebugAdapter::threads},
      {"stackTrace", Need::Stopped, &DebugAdapter::stackTrace},
      {"scopes", Need::Stopped, &DebugAdapter::scopes},
      {"variables", Need::Stopped, &DebugAdapter::variables},
      {"evaluate", Need::Launched, &DebugAdapter::evaluate},
      {"disassemble", Need::Launched, &DebugAdapter::disassemble},
      {"exceptionInfo", Need::Stopped, &DebugAdapter::exceptionInfo},
      {"pause", Need::Launched, &DebugAdapter::pause},
      {"continue", Need::Stopped, &DebugAdapter::continueRun},
      {"next", Need::Stopped, &DebugAdapter::next},
      {"stepIn", Need::Stopped, &DebugAdapter::stepIn},
      {"stepOut", Need::Stopped, &DebugAdapter::stepOut},
      {"stepBack", Need::Stopped, &DebugAdapter::stepBack},
      {"reverseContinue", Need::Stopped, &DebugAdapter::reverseContinue},
  };
  return rows;
}

void DebugAdapter::serve() {
  while (!done_) {
    if (!later_.empty()) {
      std::string body = std::move(later_.front());
      later_.erase(later_.begin());
      handle(body);
      continue;
    }
    std::optional<Frame> frame = io_.next();
    if (!frame) break;
    if (frame->problem.empty()) {
      handle(frame->body);
    } else {
      refused(frame->problem);
    }
  }
}

void DebugAdapter::refused(const std::string& problem) { respond(0, "", {problem}); }

// Responses and events from the client's side of the protocol (there are
// no requests of the adapter's to answer) are passed over; anything else
// that is no request gets an error response.
void DebugAdapter::handle(const std::string& body) {
  Json m = Json::parse(body, nullptr, false);
  if (m.is_discarded() || !m.is_object()) {
    respond(0, "", {"a message that is no JSON object"});
    return;
  }
  const std::string* type = stringMember(m, "type");
  if (type && (*type == "response" || *type == "event")) return;
  if (!type || *type != "request") {
    const std::string* command = stringMember(m, "command");
    respond(intMember(m, "seq").value_or(0), command ? *command : "", {"a message that is no request"});
    return;
  }
  answer(m);
}

void DebugAdapter::answer(const Json& request) {
  int64_t seq = intMember(request, "seq").value_or(0);
  const std::string* command = stringMember(request, "command");
  if (!command) {
    respond(seq, "", {"a request without a command"});
    return;
  }
  const Json* args = member(request, "arguments");
  if (args && !args->is_object() && !args->is_null()) {
    respond(seq, *command, {"arguments that are no object"});
    return;
  }
  static const Json none = Json::object();
  for (const Request& r : requests()) {
    if (r.command != *command) continue;
    std::string unmet = needMet(r.need);
    Reply reply = unmet.empty() ? (this->*r.handler)(args && args->is_object() ? *args : none)
                                : Reply{unmet};
    respond(seq, *command, reply);
    if (afterReply_) std::exchange(afterReply_, nullptr)();
    return;
  }
  respond(seq, *command, {"unknown request " + *command});
}

std::string DebugAdapter::needMet(Need need) const {
  if (need == Need::Nothing) return {};
  if (!initialized_) return "initialize has not come";
  if (need == Need::Initialized) return {};
  if (!session_) return "no program has been launched";
  if (need == Need::Launched) return {};
  if (!configured_) return "the run has not begun: configurationDone has not come";
  if (running_) return "the program is running";
  if (exited_) return "the run has ended";
  return {};
}

void DebugAdapter::respond(int64_t seq, const std::string& command, const Reply& reply) {
  Json r = {{"seq", ++seq_},
            {"type", "response"},
            {"request_seq", seq},
            {"success", reply.error.empty()},
            {"command", command}};
  if (reply.error.empty()) {
    r["body"] = reply.body;
  } else {
    r["message"] = reply.error;
  }
  io_.write(dumpJson(r));
}

void DebugAdapter::event(const std::string& name, Json body) {
  Json e = {{"seq", ++seq_}, {"type", "event"}, {"event", name}, {"body", std::move(body)}};
  io_.write(dumpJson(e));
}

DebugAdapter::Reply DebugAdapter::initialize(const Json& args) {
  if (initialized_) return {"initialize came twice"};
  initialized_ = true;
  const Json* lines = member(args, "linesStartAt1");
  const Json* columns = member(args, "columnsStartAt1");
  linesFrom1_ = !(lines && lines->is_boolean() && !lines->get<bool>());
  columnsFrom1_ = !(columns && columns->is_boolean() && !columns->get<bool>());
  Reply r;
  r.body = {{"supportsConfigurationDoneRequest", true},
            {"supportsFunctionBreakpoints", true},
            {"supportsInstructionBreakpoints", true},
            {"supportsDisassembleRequest", true},
            {"supportsStepBack", true},
            {"supportsSteppingGranularity", true},
            {"supportsTerminateRequest", true},
            {"supportsExceptionInfoRequest", true},
            {"supportsEvaluateForHovers", true},
            {"exceptionBreakpointFilters", Json::array()}};
  return r;
}

namespace {

// A number of launch's arguments, from low to high; false with the
// reason for anything else.
bool countArgument(const Json& args, const char* key, int64_t low, int64_t high, int64_t* value,
                   std::string* why) {
  if (!member(args, key)) return true;
  std::optional<int64_t> n = intMember(args, key);
  if (!n || *n < low || *n > high) {
    *why = std::string(key) + " wants a number from " + std::to_string(low) + " to " +
           std::to_string(high);
    return false;
  }
  *value = *n;
  return true;
}

}  // namespace

// The program by its path, NAME.zsf compiled with the ZARN.HED beside it
// (or header), or a ROM with the listing beside it; the options of a run.
DebugAdapter::Reply DebugAdapter::launch(const Json& args) {
  if (session_) return {"a program is launched already"};
  const std::string* source = stringMember(args, "program");
  const std::string* rom = stringMember(args, "rom");
  if (!source == !rom) return {"launch wants a program (NAME.zsf) or a rom (NAME.rom), one of them"};
  const std::string& path = source ? *source : *rom;
  size_t slash = path.find_last_of("/\\");
  folder_ = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = path.substr(folder_.size());
  if (source) name = programName(name);
  const std::string* header = stringMember(args, "header");
  placedFiles_ = std::make_unique<PlacedFiles>(files_, folder_, header ? *header : "");
  // The compile names the header ZARN.HED, whatever its path.
  if (header && !placedFiles_->openRead(kHeaderFileName)) return {"cannot open the header " + *header};
  if (Reply r = readRunInputs(args); !r.error.empty()) return r;
  stopOnEntry_ = boolMember(args, "stopOnEntry");
  const Json* atEnd = member(args, "stopAtEnd");
  stopAtEnd_ = !(atEnd && atEnd->is_boolean() && !atEnd->get<bool>());
  return startSession(source ? name : "", rom ? name : "");
}

// The run's limit of cycles, its clock, and its inputs: the stimuli and
// the serial bytes, read beside the program.
DebugAdapter::Reply DebugAdapter::readRunInputs(const Json& args) {
  std::string why;
  int64_t maxCycles = 1000000;
  if (!countArgument(args, "maxCycles", 1, static_cast<int64_t>(kMaxCyclesMost), &maxCycles,
                     &why)) {
    return {why};
  }
  settings_.maxCycles = static_cast<uint64_t>(maxCycles);
  if (const Json* clock = member(args, "clock")) {
    settings_.clockHz = clock->is_string() ? parseFrequency(clock->get<std::string>()) : std::nullopt;
    if (!settings_.clockHz) return {"clock wants a frequency such as 48MHz"};
  }
  if (const std::string* stimuli = stringMember(args, "stimuli")) {
    std::string reason;
    bool atOpen = false;
    std::optional<std::string> text = readWholeFile(*placedFiles_, *stimuli, &reason, &atOpen);
    if (!text) return {"cannot read the stimuli file " + *stimuli};
    uint32_t bad = 0;
    if (!parseStimuli(*text, &settings_.changes, &bad)) {
      return {"bad line " + std::to_string(bad) + " in " + *stimuli +
              ": want a cycle, not below the one before, and four bits"};
    }
  }
  return readSerialInputs(args);
}

// The serial port's bytes, as zarn-sim's --serial-in and --serial-at
// give them: inputs of the run, replayed alike when it goes back.
DebugAdapter::Reply DebugAdapter::readSerialInputs(const Json& args) {
  for (const char* key : {"serialIn", "serialAt"}) {
    const std::string* name = stringMember(args, key);
    if (!name) continue;
    std::string reason;
    bool atOpen = false;
    std::optional<std::string> text = readWholeFile(*placedFiles_, *name, &reason, &atOpen);
    if (!text) return {"cannot read the serial input " + *name};
    uint32_t bad = 0;
    if (key == std::string_view("serialIn")) {
      appendRawBytes(*text, &settings_.serial);
    } else if (!appendTimedBytes(*text, &settings_.serial, &bad)) {
      return {"bad line " + std::to_string(bad) + " in " + *name +
              ": want a cycle, not below the one before, and bytes of two hex digits"};
    }
  }
  return {};
}

// The program compiled from its source, or read from its ROM, and the
// session on it, whose values go to the client as they come.
DebugAdapter::Reply DebugAdapter::startSession(const std::string& source, const std::string& rom) {
  std::string errors;
  bool loaded = loadProgram(source, rom, *placedFiles_, &program_, &errors);
  if (!loaded) {
    while (!errors.empty() && errors.back() == '\n') errors.pop_back();
    return {errors.empty() ? "the program did not compile" : errors};
  }
  if (!errors.empty()) event("output", {{"category", "console"}, {"output", errors}});
  if (!program_.source.empty()) sourcePath_ = folder_ + program_.source;
  session_ = std::make_unique<Session>(program_, settings_);
  session_->onOutput = [this](const Output& v) {
    lastOutput_ = v.value;
    event("output", {{"category", "stdout"}, {"output", outputText(v, settings_.clockHz) + "\n"}});
  };
  console_.interrupted = [this] { return interrupted(); };
  session_->attach(console_);
  afterReply_ = [this] { event("initialized"); };
  return {};
}

DebugAdapter::Reply DebugAdapter::configurationDone(const Json&) {
  if (configured_) return {"configurationDone came twice"};
  configured_ = true;
  afterReply_ = [this] {
    if (stopOnEntry_) {
      stopped("entry");
    } else {
      runMove(&Session::runFree, "breakpoint", true);
    }
  };
  return {};
}

DebugAdapter::Reply DebugAdapter::disconnect(const Json&) {
  if (session_) exit();
  done_ = true;
  return {};
}

DebugAdapter::Reply DebugAdapter::terminate(const Json&) {
  exit();
  return {};
}

DebugAdapter::Reply DebugAdapter::setExceptionBreakpoints(const Json&) {
  Reply r;
  r.body = {{"breakpoints", Json::array()}};
  return r;
}

DebugAdapter::Reply DebugAdapter::threads(const Json&) {
  Reply r;
  r.body = {{"threads", Json::array({{{"id", kThread}, {"name", "zarn processor"}}})}};
  return r;
}

DebugAdapter::Reply DebugAdapter::pause(const Json&) {
  if (running_) pauseAsked_ = true;
  return {};
}

DebugAdapter::Reply DebugAdapter::continueRun(const Json&) {
  Reply r = move(&Session::runFree, "breakpoint", true);
  r.body = {{"allThreadsContinued", true}};
  return r;
}

namespace {

bool byInstruction(const Json& args) {
  const std::string* g = stringMember(args, "granularity");
  return g && *g == "instruction";
}

}  // namespace

// By line, as --debug's next, step and finish; by instruction on request.
DebugAdapter::Reply DebugAdapter::next(const Json& args) {
  return move(byInstruction(args) ? &Session::stepOne : &Session::next, "step", true);
}

DebugAdapter::Reply DebugAdapter::stepIn(const Json&) {
  return move(&Session::stepOne, "step", true);
}

DebugAdapter::Reply DebugAdapter::stepOut(const Json&) {
  return move(&Session::finish, "step", true);
}

DebugAdapter::Reply DebugAdapter::stepBack(const Json& args) {
  return move(byInstruction(args) ? &Session::reverseStep : &Session::reverseNext, "step", false);
}

DebugAdapter::Reply DebugAdapter::reverseContinue(const Json&) {
  return move(&Session::reverseContinue, "breakpoint", false);
}

DebugAdapter::Reply DebugAdapter::move(Moved (Session::*how)(), const char* reason,
                                       bool forward) {
  afterReply_ = [this, how, reason, forward] { runMove(how, reason, forward); };
  return {};
}

// A forward move from the end of the run ends the session, as the end of a
// run does without stopAtEnd.
void DebugAdapter::runMove(Moved (Session::*how)(), const char* reason, bool forward) {
  if (forward && session_->ending() != Ending::None) {
    exit();
    return;
  }
  running_ = true;
  pauseAsked_ = false;
  Moved m = ((*session_).*how)();
  running_ = false;
  switch (m) {
    case Moved::Ran:
    case Moved::AtStart: stopped("step"); break;
    case Moved::Breakpoint: stopped(reason); break;
    case Moved::Stopped: stopped("pause"); break;
    case Moved::Ended: ended(); break;
  }
}

// The closing line of a plain run; then a stop where the run ended, so
// that it can go back, or the end of the session.
void DebugAdapter::ended() {
  std::string text = session_->closingText();
  event("output", {{"category", "stderr"}, {"output", "zarn-sim: " + text + "\n"}});
  if (!stopAtEnd_) {
    exit();
  } else if (session_->ending() == Ending::Halted) {
    stopped("halt", text);
  } else {
    stopped("exception", text);
  }
}

void DebugAdapter::stopped(const std::string& reason, const std::string& text) {
  Json body = {{"reason", reason}, {"threadId", kThread}, {"allThreadsStopped", true}};
  if (!text.empty()) {
    body["description"] = text;
    body["text"] = text;
  }
  event("stopped", std::move(body));
}

// exited with the status of the run as --debug's: 1 when it last ended in
// a fault or a time-out.
void DebugAdapter::exit() {
  if (exited_) return;
  exited_ = true;
  Ending e = session_ ? session_->lastEnding() : Ending::None;
  event("exited", {{"exitCode", e == Ending::Faulted || e == Ending::TimedOut ? 1 : 0}});
  event("terminated");
}

// Between the pieces of a run: a pause stops it, threads is answered, a
// disconnect or terminate stops it and is answered after; everything else
// waits for the stop.
bool DebugAdapter::interrupted() {
  while (!pauseAsked_ && io_.waiting()) {
    std::optional<Frame> frame = io_.next();
    if (!frame) {
      done_ = true;
      return true;
    }
    if (!frame->problem.empty()) {
      refused(frame->problem);
      continue;
    }
    Json m = Json::parse(frame->body, nullptr, false);
    const std::string* command = stringMember(m, "command");
    if (command && (*command == "pause" || *command == "threads")) {
      handle(frame->body);
      continue;
    }
    later_.push_back(std::move(frame->body));
    if (command && (*command == "disconnect" || *command == "terminate")) return true;
  }
  return pauseAsked_;
}

}  // namespace zarn
