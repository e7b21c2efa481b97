#include "lsp/check_adapter.h"

#include <optional>

#include "check/check.h"
#include "check/escape.h"
#include "common/characters.h"
#include "common/limits.h"
#include "lsp/text_positions.h"

namespace zarn::lsp {

namespace {

constexpr char kHeaderName[] = "ZARN.HED";
constexpr char kCtrlZ = '\x1a';

// The bytes of the source word that starts at offset: it ends at a
// separator, at a byte 0 or 26 (which end a piece's text and the file's),
// before the CR of a CR LF (which reads as LF), and at the end of its
// 79-character piece of the line.
size_t sourceWordLength(std::string_view text, size_t lineStart, size_t offset) {
  size_t pieceEnd = lineStart + ((offset - lineStart) / kPieceChars + 1) * kPieceChars;
  size_t i = offset;
  while (i < text.size() && i < pieceEnd) {
    char c = text[i];
    if (isWordSeparator(c) || c == 0 || c == kCtrlZ) break;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') break;
    ++i;
  }
  return i - offset;
}

size_t headerTokenLength(std::string_view text, size_t offset) {
  size_t i = offset;
  while (i < text.size() && !isHeaderSeparator(text[i]) && text[i] != kCtrlZ) ++i;
  return i - offset;
}

// A byte 0 or 26 that a diagnostic names is one byte long.
size_t lengthAt(std::string_view text, CheckFile file, size_t lineStart, size_t offset) {
  if (offset >= text.size()) return 0;
  if (text[offset] == 0 || text[offset] == kCtrlZ) return 1;
  return file == CheckFile::Header ? headerTokenLength(text, offset)
                                   : sourceWordLength(text, lineStart, offset);
}

// zarn-check's diagnostics of one file as it finds them, with the texts it
// writes: the first limit kept, the others counted.
class Collect : public DiagnosticSink {
 public:
  Collect(std::string_view header, std::string_view source, CheckFile file, size_t limit)
      : header_(header), source_(source), file_(file), limit_(limit),
        lines_(file == CheckFile::Header ? header : source) {}

  void take(const Diagnostic& d) override {
    CheckFile file = d.file == MessageFile::Header ? CheckFile::Header : CheckFile::Source;
    if (file != file_) return;
    bool error = d.severity == Severity::Error;
    std::string_view text = file == CheckFile::Header ? header_ : source_;
    size_t offset = lines_.offset(d.at.line, d.at.column);
    size_t length = lengthAt(text, file, lines_.offset(d.at.line, 1), offset);
    if (report.shown.size() < limit_) {
      report.shown.push_back({file, offset, length, error, escaped(d.text)});
      return;
    }
    if (report.more++ == 0) {
      report.moreOffset = offset;
      report.moreLength = length;
    }
    report.moreErrors = report.moreErrors || error;
  }

  CheckReport report;

 private:
  std::string_view header_;
  std::string_view source_;
  CheckFile file_;
  size_t limit_;
  CompilerLines lines_;
};

}  // namespace

CheckReport checkProgram(std::string_view header, std::string_view source,
                         const std::string& name, CheckFile file, size_t limit) {
  MemoryFileSystem files;
  files.files[kHeaderName] = std::string(header);
  files.files[name + ".zsf"] = std::string(source);
  Collect found(header, source, file, limit);
  zarn::checkProgram(name, false, files, found);
  return std::move(found.report);
}

}  // namespace zarn::lsp
