// zarn-check in process: the escaping of the files' bytes, the diagnostics
// a caller such as a language server takes one by one, and the reads that
// fail on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "check/check.h"
#include "common/escape.h"
#include "faulty_files.h"

namespace zarn {
namespace {

TEST(Escape, ControlBytesAndInvalidUtf8AreSpelledOut) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain \\ text\twith a tab", "plain \\ text\twith a tab"},
      {"CR\r LF\n NUL" + std::string(1, '\0') + " ESC\x1b DEL\x7f", "CR\\r LF\\x0a NUL\\x00 ESC\\x1b DEL\\x7f"},
      {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},  // é € 😀
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc3", "\\xc3"},                      // cut short at the end
      {"\xc3(", "\\xc3("},                    // no continuation byte
      {"\xc0\xaf", "\\xc0\\xaf"},             // overlong
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},    // overlong, three bytes
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},    // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\x80 lone", "\\x80 lone"},
      // Past 8 plain bytes, tested a block at a time.
      {"0123456789\x7f" "abcdefghij\x01" "klmnopqrstuv\xc3\xa9wxyz",
       "0123456789\\x7f" "abcdefghij\\x01" "klmnopqrstuv\xc3\xa9wxyz"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, escaped(c.in)) << c.out;
}

// Plain bytes are tested 16 and 8 at a time, then one by one: a byte that
// is not plain is found wherever it stands, and a tab is plain.
TEST(Escape, PlainLengthEndsAtTheFirstByteToEscapeOrBeyondAscii) {
  const std::string sixteen = "0123456789abcdef";
  const std::tuple<std::string, size_t> cases[] = {
      {"", 0},
      {"abc", 3},
      {sixteen, 16},
      {sixteen + "\x7f", 16},
      {sixteen + "ghijklm\x1b", 23},
      {sixteen + sixteen + "\xc3\xa9", 32},
      {"0123\t567" + sixteen + "\n", 24},
      {"012345\r7" + sixteen, 6},
      {sixteen.substr(0, 15) + std::string(1, '\0'), 15},
  };
  for (const auto& [text, plain] : cases) EXPECT_EQ(plain, plainLength(text)) << text;
  // Every length of text, with one byte of each kind wherever it stands;
  // the test of 80 bytes at once agrees.
  for (char c : {'\n', '\0', '\x1b', '\x7f', '\xc3', '\t', ' ', '~'}) {
    bool plain = c == '\t' || (c >= ' ' && c <= '~');
    for (size_t size : {0, 5, 8, 13, 16, 23, 31, 32, 47, 80}) {
      for (size_t at = 0; at <= size; ++at) {
        std::string text(size, 'x');
        if (at < size) text[at] = c;
        size_t expected = plain || at == size ? size : at;
        EXPECT_EQ(expected, plainLength(text)) << int(c) << " at " << at << " of " << size;
        if (size == 80) {
          EXPECT_EQ(expected, plainLengthOf80(text.data())) << int(c) << " at " << at;
        }
      }
    }
  }
}

class Collect : public DiagnosticSink {
 public:
  void take(const Diagnostic& d) override { seen.push_back(d); }
  std::vector<Diagnostic> seen;
};

TEST(CheckProgram, EachDiagnosticComesWithItsPlaceLengthAndRawText) {
  MemoryFileSystem files;
  files.files["ZARN.HED"] = "DUP DUP LIT LIT END";
  files.files["p.zsf"] = ": main\r\n  DUPP\r IF ;\n: x DUP";
  Collect sink;
  CheckResult r = checkProgram("p", false, files, sink);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ("", r.problem);
  EXPECT_EQ(1, r.errors);
  EXPECT_EQ(3, r.warnings);
  ASSERT_EQ(4u, sink.seen.size());
  const Diagnostic& unknown = sink.seen[0];
  EXPECT_EQ(MessageKind::UnknownWord, unknown.kind);
  EXPECT_EQ(MessageFile::Source, unknown.file);
  EXPECT_EQ(2u, unknown.at.line);
  EXPECT_EQ(3u, unknown.at.column);
  EXPECT_EQ(5u, unknown.length);  // DUPP and its CR
  EXPECT_EQ(Severity::Error, unknown.severity);
  EXPECT_EQ("unknown word 'DUPP\r'; nothing compiled for it", unknown.text);
  EXPECT_EQ(MessageKind::OpenAtSemicolon, sink.seen[1].kind);
  EXPECT_EQ(MessageKind::MainNotLast, sink.seen[2].kind);
  // After the file's last byte, about no word.
  const Diagnostic& end = sink.seen[3];
  EXPECT_EQ(MessageKind::EndsInDefinition, end.kind);
  EXPECT_EQ(3u, end.at.line);
  EXPECT_EQ(8u, end.at.column);
  EXPECT_EQ(0u, end.length);
  EXPECT_EQ(Severity::Warning, end.severity);
}

// The bytes at line and column of a file, counted as zarn counts them.
size_t offsetOf(const std::string& text, Position at) {
  size_t offset = 0;
  for (uint32_t line = 1; line < at.line; ++line) offset = text.find('\n', offset) + 1;
  return offset + at.column - 1;
}

// Every diagnostic spans the word it is about, so that every reader of
// them (the console, an editor) shows the same bytes: one row for each
// kind that zarn-check reports. A keyword that opened a construct is named
// as the table spells it; the span is the word written, in its own case.
TEST(CheckProgram, EveryKindSpansItsWord) {
  const std::string kHeader = "DUP DUP LIT LIT >R TOR END";
  const std::string l79 = std::string(75, ' ') + "ABCD";
  std::string tooLarge = ": main\n";
  for (int i = 0; i < 7998; ++i) tooLarge += "DUP\n";
  tooLarge += "  Dup 7 ;";
  struct Case {
    MessageKind kind;
    std::string header, source, span;
  } cases[] = {
      {MessageKind::NoEnd, "DUP DUP\nLIT", ": main ;", ""},
      {MessageKind::UnknownWord, kHeader, ": main\r\n  DUPP\r ;", "DUPP\r"},
      {MessageKind::OutOfRange, kHeader, ": main 70000 ;", "70000"},
      {MessageKind::NoLit, "DUP DUP END", ": main 5 ;", "5"},
      {MessageKind::NoToR, "DUP DUP END", ": main for NEXT ;", "for"},
      {MessageKind::OutsideDefinition, kHeader, "  iF : main ;", "iF"},
      {MessageKind::ListEmpty, kHeader, ": main then ;", "then"},
      {MessageKind::MissingName, kHeader, ": main ; :\n", ":"},
      {MessageKind::TooLarge, kHeader, tooLarge, "Dup"},
      {MessageKind::OpenAtSemicolon, kHeader, ": main 1 if DUP ;", "if"},
      {MessageKind::OpenAtEnd, kHeader, "Begin : main ;", "Begin"},
      {MessageKind::Mismatched, kHeader, ": main FOR then ;", "then"},
      {MessageKind::ClosedElsewhere, kHeader, "BEGIN : main again ;", "again"},
      {MessageKind::ColonInDefinition, kHeader, ": a DUP\n: main ;", ":"},
      {MessageKind::EndsInDefinition, kHeader, ": main DUP", ""},
      {MessageKind::NoMain, kHeader, ": f DUP ;", ""},
      {MessageKind::MainNotLast, kHeader, ": main DUP ;\n: Later DUP ;", "Later"},
      {MessageKind::LastCellReplaced, kHeader, ": main ; waitb1", "waitb1"},
      {MessageKind::StraySemicolon, kHeader, ": main DUP ; ;", ";"},
      {MessageKind::SplitWord, kHeader, l79 + "EF\n: main ;", "ABCD"},
      {MessageKind::CommentCut, kHeader, ": main ;\n" + std::string(77, ' ') + "\\ DUP\n",
       "DUP"},
      {MessageKind::ParenCut, kHeader, ": main\n" + std::string(77, ' ') + "( DUP ) ;\n", "("},
      {MessageKind::CutByNul, kHeader, ": main ; DUP" + std::string(1, '\0') + "x\n",
       std::string(1, '\0')},
      {MessageKind::CutByCtrlZ, kHeader, ": main ;\x1a DUP", "\x1a"},
      {MessageKind::NoEffect, kHeader, ": main recurse ;", "recurse"},
      {MessageKind::CompilesNothing, kHeader, ": main ; dup 5", "dup"},
      {MessageKind::HidesPrimitive, kHeader, ": dup ; : main ;", "dup"},
      {MessageKind::HidesKeyword, kHeader, ": If ; : main ;", "If"},
      {MessageKind::HidesDefinition, kHeader, ": x ; : X ; : main ;", "X"},
      {MessageKind::NamedLikeNumber, kHeader, ": 0 ; : main ;", "0"},
      {MessageKind::CallLikeNumber, kHeader, ": ADD ; HEX : main add ;", "add"},
      {MessageKind::MainPrimitive, "DUP DUP\nMAIN X END", "", "MAIN"},
      {MessageKind::ForColonToR, kHeader, ": >r DUP ; : main For NEXT ;", "For"},
      {MessageKind::NumberColonLit, "DUP DUP END", ": lit DUP ; : main 5 ;", "5"},
  };
  std::vector<MessageKind> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(messageRow(c.kind).name));
    MemoryFileSystem files;
    files.files["ZARN.HED"] = c.header;
    files.files["p.zsf"] = c.source;
    Collect sink;
    checkProgram("p", false, files, sink);
    const Diagnostic* d = nullptr;
    for (const Diagnostic& seen : sink.seen) {
      if (seen.kind == c.kind && d == nullptr) d = &seen;
    }
    ASSERT_NE(d, nullptr);
    const std::string& text = d->file == MessageFile::Header ? c.header : c.source;
    size_t offset = offsetOf(text, d->at);
    ASSERT_LE(offset + d->length, text.size());
    EXPECT_EQ(c.span, text.substr(offset, d->length));
    covered.push_back(c.kind);
  }
  // Every kind that zarn-check reports has its row.
  for (int k = 0; k <= static_cast<int>(MessageKind::NumberColonLit); ++k) {
    auto kind = static_cast<MessageKind>(k);
    if (messageRow(kind).audience == Audience::ConsoleText) continue;
    EXPECT_NE(std::find(covered.begin(), covered.end(), kind), covered.end())
        << messageRow(kind).name << " has no row";
  }
}

// A read that fails ends the check with status 2 and the reason, after what
// was found before it; no summary, since the count is not the file's. The
// listing's own reading of the source comes after the summary.
TEST(CheckProgram, FailedReadsEndTheCheck) {
  struct Case {
    const char* failingFile;
    size_t goodBytes;
    int wholeReadings;
    std::string report;
  } cases[] = {
      {"p.zsf", 14, 0,
       "p.zsf:2:3: error: unknown word 'DUPP'; nothing compiled for it\n"
       "zarn-check: cannot read p.zsf: read error\n"},
      {"ZARN.HED", 4, 0, "zarn-check: cannot read ZARN.HED: read error\n"},
      {"p.zsf", 14, 1,
       "p.zsf:2:3: error: unknown word 'DUPP'; nothing compiled for it\n1 error\n"
       "zarn-check: cannot read p.zsf: a second reading failed\n"},
  };
  for (const Case& c : cases) {
    FaultyFiles files;
    files.failingFile = c.failingFile;
    files.goodBytes = c.goodBytes;
    files.wholeReadings = c.wholeReadings;
    files.files["ZARN.HED"] = "DUP DUP LIT LIT END";
    files.files["p.zsf"] = ": main\n  DUPP DUP ;\n";
    std::string report;
    MemorySink err(report);
    EXPECT_EQ(2, runCheck({"--listing", "p"}, files, err)) << c.failingFile;
    EXPECT_EQ(c.report, report);
    EXPECT_EQ(0u, files.files.count("p.lst")) << "a listing of a file not read whole";
  }
}

}  // namespace
}  // namespace zarn
