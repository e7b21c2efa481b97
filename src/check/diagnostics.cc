#include "check/diagnostics.h"

#include <algorithm>

namespace zarn {

namespace {

int rank(MessageFile file) {
  return file == MessageFile::Header ? 0 : file == MessageFile::Source ? 1 : 2;
}

std::string counted(int n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

}  // namespace

void Diagnostics::report(const Message& m) {
  if (m.kind == MessageKind::NoEnd) headerEnded_ = false;
  if (messageRow(m.kind).audience != Audience::ConsoleText) add(m);
}

void Diagnostics::add(const Message& m) {
  MessageRow row = messageRow(m.kind);
  list_.push_back({m.file, m.at,
                   row.audience == Audience::Warning ? Severity::Warning : Severity::Error,
                   row.check(m)});
  atEnd_.push_back(row.atEnd);
}

void Diagnostics::moveToEnd(MessageFile file, Position end) {
  for (size_t i = 0; i < list_.size(); ++i) {
    if (atEnd_[i] && list_[i].file == file) list_[i].at = end;
  }
}

std::vector<Diagnostic> Diagnostics::sorted() const {
  std::vector<Diagnostic> out = list_;
  std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) {
    if (rank(a.file) != rank(b.file)) return rank(a.file) < rank(b.file);
    if (a.at.line != b.at.line) return a.at.line < b.at.line;
    return a.at.column < b.at.column;
  });
  return out;
}

int Diagnostics::errors() const {
  return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const Diagnostic& d) {
    return d.severity == Severity::Error;
  }));
}

int Diagnostics::warnings() const {
  return static_cast<int>(list_.size()) - errors();
}

std::string formatDiagnostic(const Diagnostic& d, const std::string& headerName,
                             const std::string& sourceName) {
  const std::string& file = d.file == MessageFile::Header ? headerName : sourceName;
  return file + ":" + std::to_string(d.at.line) + ":" + std::to_string(d.at.column) +
         ": " + (d.severity == Severity::Error ? "error" : "warning") + ": " + d.text;
}

std::string summaryLine(int errors, int warnings) {
  if (errors == 0 && warnings == 0) return {};
  if (warnings == 0) return counted(errors, "error");
  if (errors == 0) return counted(warnings, "warning");
  return counted(errors, "error") + ", " + counted(warnings, "warning");
}

}  // namespace zarn
