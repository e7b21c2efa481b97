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
    if (isWarning(m.kind) != hazards) return;
    static const char* const kFiles[] = {"-", "header", "source"};
    std::string line = std::string(messageRow(m.kind).name) + " " +
                       kFiles[static_cast<int>(m.file)];
    if (m.file != MessageFile::None) {
      line += ":" + std::to_string(m.at.line) + ":" + std::to_string(m.at.column);
    }
    std::string word(m.word);
    if (word == std::string(1, '\0')) word = "\\0";
    if (!m.word.empty()) line += " '" + word + "'";
    if (!m.keyword.empty()) line += " " + std::string(m.keyword);
    for (std::string_view text : {m.closer, m.expected, m.openName, m.name, m.cellText, m.rest}) {
      if (!text.empty()) line += " [" + std::string(text) + "]";
    }
    if (m.cell != 0) line += " #" + std::to_string(m.cell);
    if (m.byteCountAfter != 0) line += " +" + std::to_string(m.byteCountAfter);
    if (m.wordCountAfter != 0) line += " *" + std::to_string(m.wordCountAfter);
    seen.push_back(line);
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
       {"UnknownWord source:2:3 'DUPP'", "Prompt -", "RomCreated -"}},
      // A tab is one column; CR LF ends a line like LF.
      {kHeader, ": m\r\n\t70000 -32769 ;",
       {"OutOfRange source:2:2 '70000'", "OutOfRange source:2:8 '-32769'",
        "RomCreated -"}},
      {"DUP DUP END", ": m 5 ;", {"NoLit source:1:5 '5'", "RomCreated -"}},
      {"DUP DUP END", "FOR", {"NoToR source:1:1 'FOR'", "RomCreated -"}},
      // The keyword as the table spells it, the word as written.
      {kHeader, "  if WaitB1 eLsE", {"OutsideDefinition source:1:3 'if' IF",
                                     "OutsideDefinition source:1:13 'eLsE' ELSE", "RomCreated -"}},
      {kHeader, ": m\nthen NEXT ;",
       {"ListEmpty source:2:1 'then'", "ListEmpty source:2:6 'NEXT'", "RomCreated -"}},
      {kHeader, "DUP :\n: m ;", {"MissingName source:1:5 ':'", "RomCreated -"}},
      // A line longer than a piece keeps its line number and its columns.
      {kHeader, std::string(84, ' ') + "XX\nYY",
       {"UnknownWord source:1:85 'XX'", "Prompt -", "UnknownWord source:2:1 'YY'", "Prompt -",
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
      {kHeader, ": main IF DUP ;", {"OpenAtSemicolon source:1:8 'IF' IF [THEN]"}},
      {kHeader, "BEGIN : main BEGIN AGAIN ;",
       {"OpenAtEnd source:1:1 'BEGIN' BEGIN [AGAIN, UNTIL or REPEAT]"}},
      {kHeader, ": main\n FOR IF\nNEXT THEN ;",
       {"Mismatched source:3:1 'NEXT' IF [a FOR]",
        "Mismatched source:3:6 'THEN' FOR [an IF or ELSE]"}},
      // A WHILE with no BEGIN: its own entry is open, not a BEGIN at it.
      {kHeader, ": main DUP WHILE ;", {"OpenAtSemicolon source:1:12 'WHILE' WHILE [REPEAT]"}},
      {kHeader, ": main DUP WHILE THEN ;",
       {"Mismatched source:1:18 'THEN' BEGIN [an IF or ELSE]",
        "OpenAtSemicolon source:1:12 'WHILE' WHILE [REPEAT]"}},
      // A missing ; and a construct closed in the next definition.
      {kHeader, ": wait FOR NEXT\n: main DUP ;", {"ColonInDefinition source:2:1 ':' [wait] [main]"}},
      {kHeader, ": a 1 IF\n: main DUP THEN ;",
       {"ColonInDefinition source:2:1 ':' [a] [main]",
        "ClosedElsewhere source:2:12 'THEN' IF [an IF or ELSE]"}},
      {kHeader, "BEGIN : main AGAIN ;", {"ClosedElsewhere source:1:14 'AGAIN' BEGIN [a BEGIN]"}},
      {kHeader, ": f DUP ;\n: main f",
       {"EndsInDefinition source:2:9 [main]", "LastCellReplaced source:2:8 'f' [X\"0002\"] #5"}},
      {kHeader, ": f DUP ;", {"NoMain source:1:10"}},
      {kHeader, ": main DUP ;\n: later DUP ;", {"MainNotLast source:2:3 'later' [later]"}},
      // Outside a definition: nothing compiled, said once for each run of
      // words, a comment passed over, at its first word.
      {kHeader, ": main ; DUP ( x ) 5 waitB1 7 main",
       {"CompilesNothing source:1:10 'DUP' *1", "CompilesNothing source:1:29 '7' *1",
        "LastCellReplaced source:1:22 'waitB1' [X\"0005\"] #6"}},
      {"DUP DUP END", ": main ; 5", {}},  // no LIT: an error, not this warning
      {kHeader, ": main ; : x 5",
       {"EndsInDefinition source:1:15 [x]", "MainNotLast source:1:12 'x' [x]"}},
      // The last definition made no cell: main's RET becomes the halt, as
      // if main were the last.
      {kHeader, ": main ; : x", {"EndsInDefinition source:1:13 [x]"}},
      {kHeader, ": main ; : y 7 : x",
       {"ColonInDefinition source:1:16 ':' [y] [x]", "EndsInDefinition source:1:19 [x]",
        "MainNotLast source:1:18 'x' [x] [X\"0007\"] #4"}},
      {kHeader, ": main ; waitB1", {"LastCellReplaced source:1:10 'waitB1' [X\"0005\"] #6"}},
      // A ; outside a definition compiles a RET: after main's, it takes
      // the halt; elsewhere it is a cell that no one reaches.
      {kHeader, ": main DUP ; ;", {"StraySemicolon source:1:14 ';' #4"}},
      {kHeader, ": main ; ; HEX ; : x",
       {"EndsInDefinition source:1:21 [x]", "StraySemicolon source:1:16 ';' #4"}},
      {kHeader, "; : main ; ; DUP", {"CompilesNothing source:1:14 'DUP'",
                                     "StraySemicolon source:1:12 ';' #4"}},
      {kHeader, ": main ; : y ; ; : x",
       {"EndsInDefinition source:1:21 [x]", "MainNotLast source:1:20 'x' [x] [RET] #4"}},
      // The exits of a loop left by more than one WHILE, or by a WHILE in a
      // loop that AGAIN or UNTIL closes, are each THEN's.
      {kHeader, ": main BEGIN DUP WHILE DUP WHILE DUP REPEAT THEN ;", {}},
      {kHeader, ": main BEGIN DUP WHILE AGAIN THEN ;", {}},
      {kHeader, ": main BEGIN DUP WHILE DUP UNTIL THEN ;", {}},
      {kHeader, l79 + "EF\n: main ;", {"SplitWord source:1:76 'ABCD' [EF]"}},
      // The second half is what is read of the next piece: up to a byte 0.
      {kHeader, l79 + "E" + std::string(1, '\0') + "F\n: main ;",
       {"SplitWord source:1:76 'ABCD' [E]", "CutByNul source:1:81 '\\0' +1"}},
      {kHeader, l79 + std::string(1, '\0') + "EF\n: main ;", {"CutByNul source:1:80 '\\0' +2"}},
      {kHeader, ": main ;\n" + std::string(77, ' ') + "\\ DUP\n",
       {"CommentCut source:2:80 'DUP'", "CompilesNothing source:2:80 'DUP'"}},
      // A comment after the cut compiles nothing: the word after it is the one.
      {kHeader, ": main ;\n" + std::string(77, ' ') + "\\ \\ DUP\n", {}},
      {kHeader, ": main\n" + std::string(77, ' ') + "\\ ( x ) DUP ;\n",
       {"CommentCut source:2:86 'DUP'"}},
      {kHeader, ": main\n" + std::string(77, ' ') + "( DUP ) ;\n", {"ParenCut source:2:78 '('"}},
      {kHeader, ": main\n" + std::string(70, ' ') + "( DUP\n;", {}},
      // What lies past the edge compiles nothing, or a ( comment there ends
      // where the cut one would: the cut changes nothing.
      {kHeader, ": main\n" + std::string(72, ' ') + "( abcde\n;", {}},
      {kHeader, ": main\n" + std::string(72, ' ') + "( abcde    \n;", {}},
      {kHeader, ": main\n" + std::string(72, ' ') + "( abcde \\ DUP\n;", {}},
      {kHeader, ": main\n" + std::string(72, ' ') + "( abcde ( x ) DUP ;\n", {}},
      {kHeader, ": main\n" + std::string(72, ' ') + "( abcde  x ) DUP ;\n",
       {"ParenCut source:2:73 '('"}},
      // Unless the comment there skips the cut one's ) and a word after it.
      {kHeader, ": main\n" + std::string(72, ' ') + "( abcde \\ x) DUP ;\n;",
       {"ParenCut source:2:73 '('"}},
      {kHeader, ": main\n" + std::string(72, ' ') + "( abcde ( )x) DUP ;\n",
       {"ParenCut source:2:73 '('"}},
      // Only a word that the cursor took is cut: not the text of a comment,
      // nor the text before the ) that ended one.
      {kHeader, ": main ( " + std::string(69, 'x') + ")DUP ;", {}},
      {kHeader, ": main ( " + std::string(68, 'x') + ")DUP ;", {"SplitWord source:1:79 'D' [UP]"}},
      {kHeader, ": main ( " + std::string(70, 'x') + "yy ) DUP ;", {"ParenCut source:1:8 '('"}},
      {kHeader, ": main ;\n\\ " + std::string(77, 'x') + "yy DUP",
       {"CommentCut source:2:80 'yy'", "CompilesNothing source:2:83 'DUP'"}},
      // A comment keyword cut from the rest of its word.
      {kHeader, ": main\n" + std::string(78, ' ') + "(x) DUP ;",
       {"SplitWord source:2:79 '(' [x)]"}},
      {kHeader, ": main\n" + std::string(78, ' ') + "\\x DUP ;", {"SplitWord source:2:79 '\\' [x]"}},
      {kHeader, ": main ; DUP" + std::string(1, '\0') + "x yz\n",
       {"CutByNul source:1:13 '\\0' +4", "CompilesNothing source:1:10 'DUP'"}},
      {kHeader, ": main RECURSE ;", {"NoEffect source:1:8 'RECURSE' RECURSE"}},
      {kHeader, ": dup ; : If ; : dup ; : main ;",
       {"HidesPrimitive source:1:3 'dup' [DUP]", "HidesKeyword source:1:11 'If' IF",
        "HidesDefinition source:1:18 'dup' #2"}},
      // An earlier definition is what a second one hides, not the keyword.
      {kHeader, ": IF ; : IF ; : main ;",
       {"HidesKeyword source:1:3 'IF' IF", "HidesDefinition source:1:10 'IF' #2"}},
      // A keyword that compiles nothing loses nothing.
      {kHeader, ": show ; : Step ; : main ;", {}},
      {kHeader, ": 0 DUP ; HEX : 0A ; DECIMAL : 0B ; : main ;",
       {"NamedLikeNumber source:1:3 '0'", "NamedLikeNumber source:1:17 '0A'"}},
      // Named in base 10 like a number of base 16 alone: its first call in
      // HEX, where a reader sees the number.
      {kHeader, ": ADD ; : main ADD HEX ADD ADD ;", {"CallLikeNumber source:1:24 'ADD'"}},
      {kHeader, ": add ; : add DUP ; HEX : main ADD ;",
       {"HidesDefinition source:1:11 'add' #2", "CallLikeNumber source:1:32 'ADD'"}},
      {kHeader, "HEX : ADD ; : main ADD ;", {"NamedLikeNumber source:1:7 'ADD'"}},
      {"DUP DUP END", ": lit DUP ; : main 5 ;",
       {"NumberColonLit source:1:20 '5' [lit]"}},
      {kHeader, ": lit DUP ; : main 5 ;", {"HidesPrimitive source:1:3 'lit' [LIT]"}},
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
       {"UnknownWord source:2:3 'DU'", "Prompt -", "SourceReadFailed source:2:5", "NoRomCreated -"}},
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
