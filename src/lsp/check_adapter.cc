/*
 * Runs the check over a header and a source held in a memory file system and gathers its
 * diagnostics for one of the two. The check hands each diagnostic to a sink, which turns its line
 * and column into a byte offset, keeps the first ones up to the limit and only counts the rest.
 */
#include "lsp/check_adapter.h"

#include <optional>

#include "check/check.h"
#include "common/escape.h"
#include "common/file_names.h"
#include "lsp/text_positions.h"

namespace zarn::lsp {

namespace {


// zarn-check's diagnostics of one file as it finds them, with the texts it
// writes and the lengths of their words: the first limit kept, the others
// counted.
class Collect : public DiagnosticSink {
 public:
  Collect(std::string_view text, CheckFile file, size_t limit)
      : file_(file), limit_(limit), lines_(text) {}

  void take(const Diagnostic& d) override {
    CheckFile file = d.file == MessageFile::Header ? CheckFile::Header : CheckFile::Source;
    // Dropped before any counting, so the limit and the count concern the wanted file alone.
    if (file != file_) return;
    bool error = d.severity == Severity::Error;
    size_t offset = lines_.offset(d.at.line, d.at.column);
    size_t length = d.length;
    if (report.shown.size() < limit_) {
      report.shown.push_back({file, offset, length, error, escaped(d.text)});
      return;
    }
    // The count is tested before it goes up, so only the first diagnostic past the limit sets the
    // place.
    if (report.more++ == 0) {
      report.moreOffset = offset;
      report.moreLength = length;
    }
    report.moreErrors = report.moreErrors || error;
  }

  CheckReport report;

 private:
  CheckFile file_;
  size_t limit_;
  CompilerLines lines_;
};

}  // namespace

CheckReport checkDocument(std::string_view header, std::string_view source,
                          const std::string& name, CheckFile file, size_t limit) {
  MemoryFileSystem files;
  files.files[kHeaderFileName] = std::string(header);
  files.files[withSuffix(name, kSourceSuffix)] = std::string(source);
  Collect found(file == CheckFile::Header ? header : source, file, limit);
  zarn::checkProgram(name, false, files, found);
  return std::move(found.report);
}

}  // namespace zarn::lsp
