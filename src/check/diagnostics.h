// zarn-check's report: every message of the compile that zarn's console
// would show, as an error, and every hazard, as a warning, each at its file,
// line and column, in the form that editors and build logs read.
#pragma once

#include <string>
#include <vector>

#include "common/messages.h"

namespace zarn {

enum class Severity { Error, Warning };

struct Diagnostic {
  MessageFile file;
  Position at;
  Severity severity;
  std::string text;
};

class Diagnostics : public Messages {
 public:
  void echo(std::string_view) override {}
  void report(const Message& m) override;
  bool wantsHazards() const override { return true; }

  // Adds a diagnostic that the compile does not make itself.
  void add(const Message& m);
  // Moves every diagnostic that stands after no word of its file, such as
  // a missing main, to the file's true end.
  void moveToEnd(MessageFile file, Position end);

  // In the order of the files and of their lines and columns, the order of
  // the compile where two stand at one place.
  std::vector<Diagnostic> sorted() const;
  int errors() const;
  int warnings() const;
  // False once the header was found to end before its END.
  bool headerEnded() const { return headerEnded_; }

 private:
  bool headerEnded_ = true;
  std::vector<Diagnostic> list_;
  std::vector<bool> atEnd_;  // stands after the file's last word
};

// "FILE:LINE:COLUMN: KIND: TEXT".
std::string formatDiagnostic(const Diagnostic& d, const std::string& headerName,
                             const std::string& sourceName);
// "1 error", "2 warnings", "1 error, 2 warnings"; empty for none.
std::string summaryLine(int errors, int warnings);

}  // namespace zarn
