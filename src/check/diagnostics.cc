#include "check/diagnostics.h"

#include <charconv>
#include <vector>

#include "common/escape.h"

namespace zarn {

namespace {

std::string counted(int n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

}  // namespace

void Diagnostics::report(const Message& m) {
  const MessageRow row = messageRow(m.kind);
  if (m.kind == MessageKind::HeaderReadFailed || m.kind == MessageKind::SourceReadFailed) {
    readFailed_ = true;
  }
  if (row.audience == Audience::ConsoleText) return;
  if (m.kind == MessageKind::NoEnd) headerEnded_ = false;
  // The header is done once the source speaks.
  if (m.file == MessageFile::Source && !headerDone_) finishFile(MessageFile::Header);
  if (row.atEnd) {
    held_.push_back({m.kind, m.file, std::string(m.name)});
    return;
  }
  pass(m, m.at, row);
}

void Diagnostics::pass(const Message& m, Position at) { pass(m, at, messageRow(m.kind)); }

void Diagnostics::pass(const Message& m, Position at, const MessageRow& row) {
  bool warning = row.audience == Audience::Warning;
  ++(warning ? warnings_ : errors_);
  if (sink_ == nullptr) return;
  Diagnostic& d = passed_;
  d.kind = m.kind;
  d.file = m.file;
  d.at = at;
  d.length = static_cast<uint32_t>(m.word.size());
  d.severity = warning ? Severity::Warning : Severity::Error;
  d.text.clear();
  row.check.appendTo(m, d.text);
  sink_->take(d);
}

// A byte 26 that ends the file's text, when something follows it, and then
// what stands after the file's last byte. The header's text ends at its
// END when it has one, and then no byte 26 after that cuts anything.
void Diagnostics::finishFile(MessageFile file) {
  if (file == MessageFile::Header) headerDone_ = true;
  if (files_ == nullptr) return;
  const FileScan& scan = files_->scan(file);
  if (scan.ctrlZ && scan.byteCountAfterCtrlZ > 0 && (file == MessageFile::Source || !headerEnded_)) {
    Message m(MessageKind::CutByCtrlZ, file, *scan.ctrlZ, std::string_view("\x1a", 1));
    m.byteCountAfter = static_cast<uint32_t>(std::min<uint64_t>(scan.byteCountAfterCtrlZ, UINT32_MAX));
    pass(m, m.at);
  }
  std::vector<Held> rest;
  for (const Held& h : held_) {
    if (h.file != file) {
      rest.push_back(h);
      continue;
    }
    Message m(h.kind, h.file, scan.end);
    m.name = h.name;
    pass(m, scan.end);
  }
  held_ = std::move(rest);
}

void Diagnostics::finish() {
  if (!headerDone_) finishFile(MessageFile::Header);
  finishFile(MessageFile::Source);
}

void appendDiagnostic(std::string& out, const Diagnostic& d, std::string_view headerShown,
                      std::string_view sourceShown) {
  // Line and column go in with their lengths, not as a range of
  // iterators: a million warnings make a million of these lines.
  char digits[16];
  auto number = [&](uint32_t n) {
    out += ':';
    char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
  };
  std::string_view kind = d.severity == Severity::Error ? ": error: " : ": warning: ";
  out += d.file == MessageFile::Header ? headerShown : sourceShown;
  number(d.at.line);
  number(d.at.column);
  out.append(kind.data(), kind.size());
  appendEscaped(out, d.text);
  out += '\n';
}

std::string summaryLine(int errors, int warnings) {
  if (errors == 0 && warnings == 0) return {};
  if (warnings == 0) return counted(errors, "error");
  if (errors == 0) return counted(warnings, "warning");
  return counted(errors, "error") + ", " + counted(warnings, "warning");
}

}  // namespace zarn
