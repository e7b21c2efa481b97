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

// zarn-check's diagnostics as it finds them, with the texts it writes.
class Collect : public DiagnosticSink {
 public:
  void take(const Diagnostic& d) override { seen.push_back(d); }
  std::vector<Diagnostic> seen;
};

}  // namespace

std::vector<CheckDiagnostic> checkProgram(std::string_view header, std::string_view source,
                                          const std::string& name) {
  MemoryFileSystem files;
  files.files[kHeaderName] = std::string(header);
  files.files[name + ".zsf"] = std::string(source);
  Collect found;
  zarn::checkProgram(name, false, files, found);

  CompilerLines headerLines(header);
  CompilerLines sourceLines(source);
  std::vector<CheckDiagnostic> out;
  for (const Diagnostic& d : found.seen) {
    bool inHeader = d.file == MessageFile::Header;
    CheckFile file = inHeader ? CheckFile::Header : CheckFile::Source;
    std::string_view text = inHeader ? header : source;
    const CompilerLines& lines = inHeader ? headerLines : sourceLines;
    size_t offset = lines.offset(d.at.line, d.at.column);
    size_t lineStart = lines.offset(d.at.line, 1);
    out.push_back({file, offset, lengthAt(text, file, lineStart, offset),
                   d.severity == Severity::Error, escaped(d.text)});
  }
  return out;
}

}  // namespace zarn::lsp
