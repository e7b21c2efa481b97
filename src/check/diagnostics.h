// zarn-check's report: every message of the compile that zarn's console
// shows as an error, and every hazard as a warning, each at its file, line
// and column. Each goes on to a sink as soon as its place is known, so that
// the report of any source takes no more memory than a short one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "check/scanned_files.h"
#include "common/messages.h"

namespace zarn {

enum class Severity { Error, Warning };

struct Diagnostic {
  MessageKind kind;
  MessageFile file;
  Position at;
  uint32_t length;  // the bytes of the word it is about (its message's
                    // word); 0 for one that stands after the file's end
  Severity severity;
  std::string text;  // as the table words it, the bytes of the files unchanged
};

// Takes each diagnostic in the order they are known: a language server in
// the same process, or the text on standard error.
class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  virtual void take(const Diagnostic& d) = 0;
};

class Diagnostics : public Messages {
 public:
  Diagnostics(DiagnosticSink& sink, const ScannedFiles& files) : sink_(&sink), files_(&files) {}
  // One whose sink and files are given later, by bind.
  Diagnostics() = default;
  void bind(DiagnosticSink* sink, const ScannedFiles* files) {
    sink_ = sink;
    files_ = files;
  }

  void echo(std::string_view) override {}
  void report(const Message& m) override;
  bool wantsHazards() const override { return true; }

  // The source has been read to its end: what stands after its last word
  // is known now.
  void finish();

  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  // A read failed: the file was not read to its end.
  bool readFailed() const { return readFailed_; }

 private:
  void pass(const Message& m, Position at);
  void pass(const Message& m, Position at, const MessageRow& row);
  void finishFile(MessageFile file);

  DiagnosticSink* sink_ = nullptr;   // none: counted, not passed on
  const ScannedFiles* files_ = nullptr;
  // The messages that stand just after the last byte of their file (no END,
  // no main, the end inside a definition), held until that file is done:
  // at most one of each kind, so few.
  struct Held {
    MessageKind kind;
    MessageFile file;
    std::string name;
  };
  std::vector<Held> held_;
  // Each diagnostic is made here in turn, so that its text keeps the room
  // of the one before.
  Diagnostic passed_{};
  bool headerDone_ = false;
  bool headerEnded_ = true;  // the header had its END
  bool readFailed_ = false;
  int errors_ = 0;
  int warnings_ = 0;
};

// "FILE:LINE:COLUMN: KIND: TEXT" with a line end, the file's bytes in the
// text made safe for a terminal (common/escape.h). The files' names come as
// they are shown, made safe already: they are the same in every line.
void appendDiagnostic(std::string& out, const Diagnostic& d, std::string_view headerShown,
                      std::string_view sourceShown);
// "1 error", "2 warnings", "1 error, 2 warnings"; empty for none.
std::string summaryLine(int errors, int warnings);

}  // namespace zarn
