// zarn-sim --dap: a debug adapter of the Debug Adapter Protocol, over the
// session of --debug. The client launches a program (its source, or a ROM
// with its listing), sets breakpoints by line, word or cell, and moves the
// run forwards and back; the adapter answers every request, well formed or
// not, and tells the stops, the output values and the end as events.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/message_reader.h"
#include "platform/file_system.h"
#include "sim/debug_session.h"
#include "sim/sim_program.h"

namespace zarn {

// What the adapter reads and writes. waiting says whether a message may
// have come (a long run asks between its pieces); next reads it, none at
// the end of the input; write gets each message's JSON text.
struct DapIo {
  std::function<bool()> waiting;
  std::function<std::optional<Frame>()> next;
  std::function<void(const std::string&)> write;
};

class DebugAdapter {
 public:
  DebugAdapter(FileSystem& files, DapIo io);
  ~DebugAdapter();

  // Reads and answers messages to the end of the input or a disconnect.
  void serve();
  // One message from the client, or a frame that was refused.
  void handle(const std::string& body);
  void refused(const std::string& problem);
  bool done() const { return done_; }

 private:
  enum class Need : uint8_t { Nothing, Initialized, Launched, Stopped };
  struct Reply {
    std::string error;  // empty for success
    Json body = Json::object();
  };
  using Handler = Reply (DebugAdapter::*)(const Json& args);
  struct Request {
    std::string_view command;
    Need need;
    Handler handler;
  };
  static const std::vector<Request>& requests();

  void answer(const Json& request);
  void respond(int64_t seq, const std::string& command, const Reply& reply);
  void event(const std::string& name, Json body = Json::object());
  std::string needMet(Need need) const;

  Reply initialize(const Json& args);
  Reply launch(const Json& args);
  Reply readRunInputs(const Json& args);
  Reply readSerialInputs(const Json& args);
  Reply startSession(const std::string& source, const std::string& rom);
  Reply configurationDone(const Json& args);
  Reply disconnect(const Json& args);
  Reply terminate(const Json& args);
  Reply setBreakpoints(const Json& args);
  Reply setFunctionBreakpoints(const Json& args);
  Reply setInstructionBreakpoints(const Json& args);
  Reply setExceptionBreakpoints(const Json& args);
  Reply threads(const Json& args);
  Reply stackTrace(const Json& args);
  Reply scopes(const Json& args);
  Reply variables(const Json& args);
  Reply evaluate(const Json& args);
  Reply disassemble(const Json& args);
  Reply exceptionInfo(const Json& args);
  Reply pause(const Json& args);
  Reply continueRun(const Json& args);
  Reply next(const Json& args);
  Reply stepIn(const Json& args);
  Reply stepOut(const Json& args);
  Reply stepBack(const Json& args);
  Reply reverseContinue(const Json& args);

  // A move of the session, after the response: then its stop or its end.
  Reply move(Moved (Session::*how)(), const char* reason, bool forward);
  void runMove(Moved (Session::*how)(), const char* reason, bool forward);
  void ended();
  void stopped(const std::string& reason, const std::string& text = {});
  void exit();
  bool interrupted();
  // The cell of a breakpoint that the client asks for; none, with why.
  using BreakCell = std::function<std::optional<uint16_t>(const Json& wanted, std::string* why)>;
  // The breakpoints of one kind, replaced by those that args asks for:
  // each verified at its cell, or not with why.
  Reply replaceBreaks(const std::string& kind, const Json& args, const BreakCell& cellOf);
  Json sourceJson() const;
  Json placeJson(uint16_t cell) const;
  int64_t clientLine(uint32_t line) const { return linesFrom1_ ? line : int64_t{line} - 1; }
  int64_t clientColumn(uint32_t c) const { return columnsFrom1_ ? c : int64_t{c} - 1; }

  FileSystem& files_;
  DapIo io_;
  int64_t seq_ = 0;
  bool initialized_ = false;
  bool configured_ = false;
  bool running_ = false;
  bool exited_ = false;
  bool done_ = false;
  bool pauseAsked_ = false;
  bool linesFrom1_ = true;
  bool columnsFrom1_ = true;
  bool stopOnEntry_ = false;
  bool stopAtEnd_ = true;
  std::vector<std::string> later_;  // requests that came during a run
  std::string folder_;              // of the program, with its separator
  std::string sourcePath_;          // the source's, as the client names it
  std::unique_ptr<FileSystem> placedFiles_;
  SimProgram program_;
  DebugSettings settings_;
  std::unique_ptr<Session> session_;
  DebugConsole console_;  // its interrupted, a pause
  std::optional<uint16_t> lastOutput_;
  std::map<std::string, std::vector<size_t>> breaks_;  // by kind, the session's numbers
  std::function<void()> afterReply_;
};

// zarn-sim --dap on this process's standard input and output, the files
// of the host; the exit status.
int runDapOnStandardIo(FileSystem& files);

}  // namespace zarn
