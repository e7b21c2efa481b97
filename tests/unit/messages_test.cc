// Every message of a compile as data: its kind, where it stands (line and
// column in the file's own lines and bytes) and the word it concerns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run.h"
#include "faulty_files.h"

namespace zarn {
namespace {

class Recorder : public Messages {
 public:
  void echo(std::string_view) override {}
  void report(const Message& m) override {
    if (isHazard(m.kind) != hazards) return;
    static const char* const kFiles[] = {"-", "header", "source"};
    std::string line = kindName(m.kind) + " " + kFiles[static_cast<int>(m.file)];
    if (m.file != MessageFile::None) {
      line += ":" + std::to_string(m.at.line) + ":" + std::to_string(m.at.column);
    }
    if (!m.word.empty()) line += " '" + std::string(m.word) + "'";
    if (!m.keyword.empty()) line += " " + std::string(m.keyword);
    if (!m.other.empty()) line += " [" + std::string(m.other) + "]";
    if (m.count != 0) line += " #" + std::to_string(m.count);
    seen.push_back(line);
  }
  static std::string kindName(MessageKind kind) {
    static const char* const kNames[] = {
        "Usage",        "NoHeaderFile", "NoSourceFile", "NoRomFile",
        "NoEnd",        "HeaderReadFailed", "Unknown",  "OutOfRange",
        "NoLit",        "NoToR",        "Outside",      "ListEmpty",
        "MissingName",  "TooLarge",     "Prompt",       "SourceReadFailed",
        "RomCreated",   "NoRomCreated", "RomWriteFailed",
        "OpenAtSemicolon", "OpenAtEnd", "Mismatched", "EndsInDefinition",
        "NoMain", "MainNotLast", "LastCellReplaced", "SplitWord", "CommentCut",
        "CutByNul", "CutByCtrlZ", "NoEffect", "HidesPrimitive", "HidesKeyword",
        "HidesDefinition", "MainPrimitive", "ForColonToR"};
    return kNames[static_cast<int>(kind)];
  }
  bool wantsHazards() const override { return hazards; }
  std::vector<std::string> seen;
  bool hazards = false;  // record the hazards alone, or all the rest
};

// A file system whose files cannot be created.
class NoCreateFileSystem : public MemoryFileSystem {
 public:
  std::unique_ptr<ByteSink> create(const std::string&) override { return nullptr; }
};

using Lines = std::vector<std::string>;

Lines messagesOf(const std::string& header, const std::string& source,
                 std::vector<std::string> args = {"p"}, bool hazards = false) {
  MemoryFileSystem files;
  files.files["ZARN.HED"] = header;
  files.files["p.zsf"] = source;
  Recorder recorder;
  recorder.hazards = hazards;
  NoKeyboard keyboard;
  runZarn(args, files, recorder, keyboard);
  return recorder.seen;
}

const char kHeader[] = "DUP DUP LIT LIT >R TOR END";

TEST(Messages, EachKindStandsAtItsWord) {
  struct Case {
    std::string header, source;
    Lines expected;
  } cases[] = {
      {kHeader, ": main\n  DUPP ;",
       {"Unknown source:2:3 'DUPP'", "Prompt -", "RomCreated -"}},
      // A tab is one column; CR LF ends a line like LF.
      {kHeader, ": m\r\n\t70000 -32769 ;",
       {"OutOfRange source:2:2 '70000'", "OutOfRange source:2:8 '-32769'",
        "RomCreated -"}},
      {"DUP DUP END", ": m 5 ;", {"NoLit source:1:5 '5'", "RomCreated -"}},
      {"DUP DUP END", "FOR", {"NoToR source:1:1 'FOR'", "RomCreated -"}},
      // The keyword as the table spells it, the word as written.
      {kHeader, "  if WaitB1 eLsE", {"Outside source:1:3 'if' IF",
                                     "Outside source:1:13 'eLsE' ELSE", "RomCreated -"}},
      {kHeader, ": m\nthen NEXT ;",
       {"ListEmpty source:2:1 'then'", "ListEmpty source:2:6 'NEXT'", "RomCreated -"}},
      {kHeader, "DUP :\n: m ;", {"MissingName source:1:5 ':'", "RomCreated -"}},
      // A line longer than a piece keeps its line number and its columns.
      {kHeader, std::string(84, ' ') + "XX\nYY",
       {"Unknown source:1:85 'XX'", "Prompt -", "Unknown source:2:1 'YY'", "Prompt -",
        "RomCreated -"}},
      // A header that ends before END: just after its last byte.
      {"DUP DUP\nLIT", "", {"NoEnd header:2:4", "RomCreated -"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, messagesOf(c.header, c.source)) << c.source;
  }
}

TEST(Messages, TooLargeStandsAtTheWordOfTheFirstCellBeyondTheRom) {
  std::string source = ": main\n";
  for (int i = 0; i < 7998; ++i) source += "DUP\n";  // cells 2 to 7999
  source += "  DUP 7 ;";
  EXPECT_EQ((Lines{"TooLarge source:8000:3 'DUP'", "NoRomCreated -"}),
            messagesOf(kHeader, source));
}

TEST(Messages, TheRunsOwnMessagesStandInNoFile) {
  EXPECT_EQ(Lines{"Usage -"}, messagesOf(kHeader, "", {}));
  {
    MemoryFileSystem files;
    Recorder recorder;
    NoKeyboard keyboard;
    runZarn({"p"}, files, recorder, keyboard);
    EXPECT_EQ(Lines{"NoHeaderFile -"}, recorder.seen);
    files.files["ZARN.HED"] = "END";
    recorder.seen.clear();
    runZarn({"p"}, files, recorder, keyboard);
    EXPECT_EQ(Lines{"NoSourceFile -"}, recorder.seen);
  }
  NoCreateFileSystem files;
  files.files["ZARN.HED"] = "END";
  files.files["p.zsf"] = "";
  Recorder recorder;
  NoKeyboard keyboard;
  runZarn({"p"}, files, recorder, keyboard);
  EXPECT_EQ(Lines{"NoRomFile -"}, recorder.seen);
}

// The hazards, which zarn's console never shows, each at its word.
TEST(Messages, EachHazardStandsAtItsWord) {
  const std::string l79 = std::string(75, ' ') + "ABCD";  // a word across the edge
  struct Case {
    std::string header, source;
    Lines expected;
  } cases[] = {
      {kHeader, ": main IF DUP ;", {"OpenAtSemicolon source:1:8 IF [THEN]"}},
      {kHeader, "BEGIN : main BEGIN AGAIN ;",
       {"OpenAtEnd source:1:1 BEGIN [AGAIN, UNTIL or REPEAT]"}},
      {kHeader, ": main\n FOR IF\nNEXT THEN ;",
       {"Mismatched source:3:1 'NEXT' a FOR [IF]",
        "Mismatched source:3:6 'THEN' an IF or ELSE [FOR]"}},
      {kHeader, ": f DUP ;\n: main f",
       {"EndsInDefinition source:2:9 [main]", "LastCellReplaced source:2:8 [X\"0002\"] #5"}},
      {kHeader, ": f DUP ;", {"NoMain source:1:10"}},
      {kHeader, ": main DUP ;\n: later DUP ;", {"MainNotLast source:2:3 [later]"}},
      {kHeader, ": main ; DUP 5", {}},  // outside a definition: nothing compiled
      {kHeader, ": main ; : x 5",
       {"EndsInDefinition source:1:15 [x]", "MainNotLast source:1:12 [x]"}},
      {kHeader, ": main ; waitB1", {"LastCellReplaced source:1:10 [X\"0005\"] #6"}},
      {kHeader, l79 + "EF\n: main ;", {"SplitWord source:1:76 'ABCD' [EF]"}},
      {kHeader, std::string(77, ' ') + "\\ DUP\n: main ;", {"CommentCut source:1:80 'DUP'"}},
      {kHeader, ": main DUP ;\n DUP" + std::string(1, '\0') + "x yz\n",
       {"CutByNul source:2:5 #4"}},
      {kHeader, ": main RECURSE ;", {"NoEffect source:1:8 'RECURSE' RECURSE"}},
      {kHeader, ": dup ; : If ; : dup ; : main ;",
       {"HidesPrimitive source:1:3 'dup' [DUP]", "HidesKeyword source:1:11 'If' IF",
        "HidesDefinition source:1:18 'dup' #2"}},
      {"DUP DUP\nMAIN X >R TOR END", "", {"MainPrimitive header:2:1 'main'"}},
      {kHeader, ": >r DUP ; : main FOR DUP NEXT ;",
       {"HidesPrimitive source:1:3 '>r' [TOR]", "ForColonToR source:1:19 'FOR' [>r]"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, messagesOf(c.header, c.source, {"p"}, true)) << c.source;
  }
}

// A read error stands just after the last byte read; a failed ROM close
// stands in no file.
TEST(Messages, FileFailuresStandAfterWhatWasRead) {
  struct Case {
    const char* failingFile;
    size_t goodBytes;
    bool romCloseFails;
    Lines expected;
  } cases[] = {
      {"p.zsf", 11, false,
       {"Unknown source:2:3 'DU'", "Prompt -", "SourceReadFailed source:2:5", "NoRomCreated -"}},
      {"p.zsf", 0, false, {"SourceReadFailed source:1:1", "NoRomCreated -"}},
      {"ZARN.HED", 10, false, {"HeaderReadFailed header:2:3"}},
      {"", 0, true, {"RomCreated -", "RomWriteFailed -"}},
  };
  for (const Case& c : cases) {
    FaultyFiles files;
    files.failingFile = c.failingFile;
    files.goodBytes = c.goodBytes;
    files.romCloseFails = c.romCloseFails;
    files.files["ZARN.HED"] = "DUP DUP\nLIT LIT END";
    files.files["p.zsf"] = ": main\n  DUP ;\n";
    Recorder recorder;
    NoKeyboard keyboard;
    runZarn({"p"}, files, recorder, keyboard);
    EXPECT_EQ(c.expected, recorder.seen) << c.failingFile << " " << c.goodBytes;
  }
}

}  // namespace
}  // namespace zarn
