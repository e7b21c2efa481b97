// Whole compiles in one process, with files, console and keyboard in memory.
#include "driver/run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "faulty_files.h"

namespace zarn {
namespace {

struct Result {
  int status;
  std::string console;
  MemoryFileSystem files;
  int keys;
};

Result compile(const std::string& header, const std::string& source) {
  Result r;
  r.files.files["ZARN.HED"] = header;
  r.files.files["p.zsf"] = source;
  NoKeyboard keyboard;
  {
    MemorySink out(r.console);
    Console console(out);
    r.status = runZarn({"p"}, r.files, console, keyboard);
  }
  r.keys = keyboard.presses;
  return r;
}

const char kRomHead[] =
    "type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR (15 downto 0);\r\n"
    "constant rom: rom_array := (\r\n";

TEST(Run, ManyCompilesInOneProcessStayIndependent) {
  for (int i = 0; i < 3; ++i) {
    Result r = compile("DUP D END", ": main DUP FOO ;");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(1, r.keys);
    EXPECT_EQ(std::string(kRomHead) +
                  "\tJMP, \t\t--0\r\n\tX\"0002\", \t\t--1\r\n\tD, \t\t--2\r\n"
                  "\tX\"0000\" \t\t--3\r\n\t);\r\n",
              r.files.files["p.rom"]);
  }
}

// Each cell's own text, however many distinct texts the program uses and
// however long they are.
TEST(Run, ManyDistinctTextsKeepTheirCells) {
  std::string header, source = ": main";
  for (int i = 0; i < 500; ++i) {
    std::string text = "T" + std::to_string(i) + std::string(i % 19, 'x');
    header += "p" + std::to_string(i) + " " + text + "\n";
    source += "\np" + std::to_string(i) + " p" + std::to_string(i % 7);
  }
  Result r = compile(header + "END", source + " ;");
  ASSERT_EQ(0, r.status);
  std::string expected = kRomHead;
  expected += "\tJMP, \t\t--0\r\n\tX\"0002\", \t\t--1\r\n";
  char address[16];
  int cell = 2;
  for (int i = 0; i < 500; ++i) {
    for (int p : {i, i % 7}) {
      std::snprintf(address, sizeof address, "%x", cell++);
      expected += "\tT" + std::to_string(p) + std::string(p % 19, 'x') + ", \t\t--" + address + "\r\n";
    }
  }
  std::snprintf(address, sizeof address, "%x", cell);
  expected += std::string("\tX\"0000\" \t\t--") + address + "\r\n\t);\r\n";
  EXPECT_TRUE(expected == r.files.files["p.rom"]) << r.files.files["p.rom"].substr(0, 400);
}

// A text longer than the blocks the ROM is written in still stands whole on
// its line, between the lines around it.
TEST(Run, TextLongerThanAnyBlockIsWrittenWhole) {
  std::string big(40000, 'Q');
  Result r = compile("BIG " + big + " D D END", ": main D BIG BIG D ;");
  ASSERT_EQ(0, r.status);
  std::string expected = std::string(kRomHead) +
      "\tJMP, \t\t--0\r\n\tX\"0002\", \t\t--1\r\n\tD, \t\t--2\r\n\t" + big +
      ", \t\t--3\r\n\t" + big + ", \t\t--4\r\n\tD, \t\t--5\r\n\tX\"0000\" \t\t--6\r\n\t);\r\n";
  EXPECT_TRUE(expected == r.files.files["p.rom"]);
}

}  // namespace
}  // namespace zarn

namespace zarn {
namespace {

// A device that takes nothing: a full disk, a closed pipe.
class RefusingSink : public ByteSink {
 public:
  bool write(const char*, size_t) override { return false; }
  bool close() override { return false; }
};

class RefusingRomFiles : public MemoryFileSystem {
 public:
  std::unique_ptr<ByteSink> create(const std::string& name) override {
    files[name] = "partial";
    return std::make_unique<RefusingSink>();
  }
};

TEST(Run, FailedRomWriteGivesMinusOneAndLeavesNoRom) {
  RefusingRomFiles files;
  files.files["ZARN.HED"] = "DUP D END";
  files.files["p.zsf"] = ": main DUP ;";
  std::string text;
  MemorySink out(text);
  Console console(out);
  NoKeyboard keyboard;
  EXPECT_EQ(-1, runZarn({"p"}, files, console, keyboard));
  EXPECT_EQ(0u, files.files.count("p.rom"));
  EXPECT_EQ(": main DUP ;\nCreated .rom file \n\nproblem writing .ROM file\n", text);
}

TEST(Run, FailingConsoleNeitherStopsTheRomNorChangesTheStatus) {
  MemoryFileSystem files;
  files.files["ZARN.HED"] = "DUP D END";
  files.files["p.zsf"] = ": main DUP FOO ;\n" + std::string(200000, ' ') + "\n";
  RefusingSink out;
  Console console(out);
  NoKeyboard keyboard;
  EXPECT_EQ(0, runZarn({"p"}, files, console, keyboard));
  EXPECT_NE(std::string::npos, files.files["p.rom"].find("\tD, \t\t--2\r\n"));
}

// Deep control stacks and long word lists are built and released in linear
// time and without recursion.
TEST(Run, MillionsOfEntriesAreBuiltAndReleased) {
  std::string source;
  for (int i = 0; i < 1000000; ++i) source += "BEGIN\n";
  for (int i = 0; i < 1000000; ++i) source += ": x\n";
  source += ": main DUP AGAIN ;\n";
  Result r = compile("DUP D END", source);
  EXPECT_EQ(0, r.status);
  EXPECT_NE(std::string::npos,
            r.files.files["p.rom"].find("\tJMP, \t\t--3\r\n\tX\"0002\", \t\t--4"));
}

// A read error ends the header or the source early: no ROM is made from
// what was read. A failed close loses the ROM that was written. Each says
// so, and no ROM file is left.
TEST(Run, ReadAndCloseFailuresAreReportedAndLeaveNoRom) {
  struct Case {
    const char* what;
    const char* failingFile;
    size_t goodBytes;
    bool romCloseFails;
    int status;
    const char* console;
  } cases[] = {
      {"source fails at once", "p.zsf", 0, false, 1,
       "\nproblem reading .ZSF file\n\nNo .rom file created\n"},
      {"source fails in a word", "p.zsf", 14, false, 1,
       ": main DUP ;\nD\nD  <--What? \n\nPress any key to continue "
       "\nproblem reading .ZSF file\n\nNo .rom file created\n"},
      {"header fails at once", "ZARN.HED", 0, false, 1, "problem reading .HED file\n"},
      {"header fails before END", "ZARN.HED", 6, false, 1, "problem reading .HED file\n"},
      {"ROM close fails", "", 0, true, -1,
       ": main DUP ;\nDUP ;\n\nCreated .rom file \n\nproblem writing .ROM file\n"},
  };
  for (const auto& c : cases) {
    FaultyFiles files;
    files.failingFile = c.failingFile;
    files.goodBytes = c.goodBytes;
    files.romCloseFails = c.romCloseFails;
    files.files["ZARN.HED"] = "DUP D END";
    files.files["p.zsf"] = ": main DUP ;\nDUP ;\n";
    std::string text;
    NoKeyboard keyboard;
    int status;
    {
      MemorySink out(text);
      Console console(out);
      status = runZarn({"p"}, files, console, keyboard);
    }
    EXPECT_EQ(c.status, status) << c.what;
    EXPECT_EQ(c.console, text) << c.what;
    EXPECT_EQ(0u, files.files.count("p.rom")) << c.what;
  }
}

}  // namespace
}  // namespace zarn
