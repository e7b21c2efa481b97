#include "lsp/check_adapter.h"

#include <optional>

#include "check/check.h"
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

std::optional<uint32_t> readNumber(std::string_view line, size_t& i) {
  size_t start = i;
  uint64_t value = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9' && value < 0xffffffffu) {
    value = value * 10 + static_cast<uint64_t>(line[i++] - '0');
  }
  if (i == start || i >= line.size() || line[i] != ':' || value > 0xffffffffu) {
    return std::nullopt;
  }
  ++i;
  return static_cast<uint32_t>(value);
}

bool skipPrefix(std::string_view line, size_t& i, std::string_view prefix) {
  if (line.substr(i, prefix.size()) != prefix) return false;
  i += prefix.size();
  return true;
}

// One line of zarn-check's report, "FILE:LINE:COLUMN: KIND: TEXT"; none
// for the summary line.
struct Parsed {
  CheckFile file;
  uint32_t line;
  uint32_t column;
  bool error;
  std::string text;
};

std::optional<Parsed> parseLine(std::string_view line, const std::string& sourceName) {
  Parsed p;
  size_t i = 0;
  if (skipPrefix(line, i, std::string(kHeaderName) + ":")) {
    p.file = CheckFile::Header;
  } else if (skipPrefix(line, i, sourceName + ":")) {
    p.file = CheckFile::Source;
  } else {
    return std::nullopt;
  }
  std::optional<uint32_t> l = readNumber(line, i);
  std::optional<uint32_t> c = l ? readNumber(line, i) : std::nullopt;
  if (!c) return std::nullopt;
  if (skipPrefix(line, i, " error: ")) {
    p.error = true;
  } else if (skipPrefix(line, i, " warning: ")) {
    p.error = false;
  } else {
    return std::nullopt;
  }
  p.line = *l;
  p.column = *c;
  p.text = std::string(line.substr(i));
  return p;
}

}  // namespace

std::vector<CheckDiagnostic> checkProgram(std::string_view header, std::string_view source,
                                          const std::string& name) {
  const std::string sourceName = name + ".zsf";
  auto read = [&](const std::string& file, std::string*, bool*) -> std::optional<std::string> {
    return std::string(file == kHeaderName ? header : source);
  };
  auto write = [](const std::string&, std::string_view, std::string* reason) {
    *reason = "zarn-lsp writes no file";
    return false;
  };
  std::string report;
  runCheck({name}, read, write, &report);

  CompilerLines headerLines(header);
  CompilerLines sourceLines(source);
  std::vector<CheckDiagnostic> out;
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    if (auto p = parseLine(std::string_view(report).substr(start, end - start), sourceName)) {
      bool inHeader = p->file == CheckFile::Header;
      std::string_view text = inHeader ? header : source;
      const CompilerLines& lines = inHeader ? headerLines : sourceLines;
      size_t offset = lines.offset(p->line, p->column);
      size_t lineStart = lines.offset(p->line, 1);
      out.push_back({p->file, offset, lengthAt(text, p->file, lineStart, offset), p->error,
                     std::move(p->text)});
    }
    start = end + 1;
  }
  return out;
}

}  // namespace zarn::lsp
