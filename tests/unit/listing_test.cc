// zarn-check's listing where no golden case can show it well: a program
// too large for the ROM, and the runs that write no listing or fail to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "check/check.h"
#include "common/escape.h"
#include "platform/text_reader.h"

namespace zarn {
namespace {

struct Check {
  int status;
  std::string errors;
  std::map<std::string, std::string> written;
};

// A sink that takes nothing, as a full device.
class FullSink : public ByteSink {
 public:
  bool write(const char*, size_t) override { return false; }
  std::string reason() const override { return std::strerror(ENOSPC); }
};

class FullFileSystem : public MemoryFileSystem {
 public:
  std::unique_ptr<ByteSink> create(const std::string& name) override {
    files[name];  // created, and then nothing goes in
    return std::make_unique<FullSink>();
  }
};

// zarn-check on files in memory; every write fails when full is set.
Check check(const std::vector<std::string>& args, const std::string& source,
            bool full = false) {
  FullFileSystem fullFiles;
  MemoryFileSystem plainFiles;
  MemoryFileSystem& files = full ? fullFiles : plainFiles;
  files.files["ZARN.HED"] = "DUP DUP LIT LIT END";
  files.files["p.zsf"] = source;
  Check r;
  MemorySink err(r.errors);
  r.status = runCheck(args, files, err);
  files.files.erase("ZARN.HED");
  files.files.erase("p.zsf");
  r.written = files.files;
  return r;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t pos = 0, end; pos < text.size(); pos = end + 1) {
    end = text.find('\n', pos);
    out.push_back(text.substr(pos, end - pos));
  }
  return out;
}

TEST(Listing, TooLargeProgramListsTheCellsThatFitAndSaysSoAtTheEnd) {
  std::string source = ": main\n";
  for (int i = 0; i < 8100; ++i) source += "DUP\n";
  source += ";\n";
  Check r = check({"--listing", "p"}, source);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("p.zsf:8000:1: error: program too large: the ROM holds 8000 cells\n1 error\n",
            r.errors);
  std::vector<std::string> listing = lines(r.written.at("p.lst"));
  EXPECT_EQ("Listing of p.zsf with ZARN.HED: 8000 cells, 0 to 1f3f", listing[0]);
  // Cell 1 keeps its placeholder and the last cell its text: zarn finishes
  // no image that it does not write.
  EXPECT_EQ("          1  X\"0000\"", listing[5]);
  auto lastCell = std::find(listing.begin(), listing.end(), "       1f3f  DUP");
  ASSERT_NE(listing.end(), lastCell);
  EXPECT_EQ("8000         DUP", *(lastCell + 1));  // its words made no cells
  EXPECT_EQ("    2  1f3f  main  never called", listing[listing.size() - 8]);
  EXPECT_EQ("The program does not fit: the ROM holds 8000 cells, 0 to 1f3f, and the words "
            "after them",
            listing[listing.size() - 2]);
  EXPECT_EQ("made none. zarn writes no p.rom for this program.", listing.back());
}

// Each source line as the listing shows it, from the reader's own pieces:
// its number, or LINE:COLUMN where a long line goes on, then from column 14
// its text, cut at a byte 0 and escaped.
std::vector<std::string> sourceLines(const std::string& source) {
  MemorySource bytes(source);
  TextReader reader(bytes);
  std::vector<std::string> out;
  uint32_t line = 1, column = 1;
  while (auto piece = reader.readPiece(79)) {
    std::string_view text = *piece;
    bool endsLine = text.back() == '\n';
    if (endsLine) text.remove_suffix(1);
    std::string row = std::to_string(line);
    if (column > 1) row += ":" + std::to_string(column);
    std::string shown = escaped(text.substr(0, text.find('\0')));
    if (!shown.empty()) row += std::string(row.size() < 11 ? 11 - row.size() : 0, ' ') + "  " + shown;
    out.push_back(row);
    if (endsLine) {
      ++line;
      column = 1;
    } else {
      column += static_cast<uint32_t>(piece->size());
    }
  }
  return out;
}

// Lines of every kind and length around a piece's 79 characters, over many
// of the reader's refills: whole plain lines and the rest are listed alike,
// and a definition's cells follow its own line.
TEST(Listing, ShowsEverySourceLineAsTheReaderCutsIt) {
  std::mt19937 random(26);
  const std::string plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/!@#$%^&<>?,.";
  auto text = [&](size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += plain[random() % plain.size()];
    return t;
  };
  std::string source;
  std::vector<std::string> defined;
  for (int i = 0; i < 4000; ++i) {
    switch (random() % 8) {
      case 0: source += "\n"; break;
      case 1: source += "\\ " + text(75 + random() % 8) + "\n"; break;
      case 2: source += "\\ " + text(random() % 200) + "\n"; break;
      case 3: source += "\\ " + text(random() % 30) + "\t" + text(random() % 60) + "\r\n"; break;
      case 4: source += "\\ " + text(random() % 40) + std::string(1, "\r\0\x1b\x7f\xff"[random() % 5]) +
                        "\xc3\xa9" + text(random() % 40) + "\n"; break;
      case 5:
        defined.push_back(": w" + std::to_string(i) + " DUP ;");
        source += defined.back() + "\n";
        break;
      default: source += "\\ " + text(random() % 70) + "\n"; break;
    }
  }
  source += ": main ;\n";
  Check r = check({"--listing", "p"}, source);
  std::vector<std::string> listing = lines(r.written.at("p.lst"));
  auto start = std::find(listing.begin(), listing.end(), "start-up");
  auto end = std::find(start, listing.end(), "");
  std::vector<std::string> shown;
  size_t withCells = 0;
  for (auto row = start; row != end; ++row) {
    if (row->empty() || *row->begin() < '0' || *row->begin() > '9') continue;
    shown.push_back(*row);
    if (row->find(": w") != std::string::npos && row + 1 != end && (*(row + 1))[0] == ' ') {
      ++withCells;
    }
  }
  EXPECT_EQ(sourceLines(source), shown);
  EXPECT_EQ(defined.size(), withCells);
}

// A line of the listing may be 100 bytes long and no longer: a cell's line
// whose definition's name would pass that goes on a line of its own, and
// a row of callers goes on below its start.
TEST(Listing, LinesOfTheFullWidthStayWhole) {
  const std::string name100(72, 'a');  // and the 28 bytes before it: 100
  const std::string name101(73, 'b');
  // f is called from 3, 5 ... f, 11 ... 2f: 7 callers of one digit and 16
  // of two fill its row, after the 24 characters of the name column.
  std::string source = ": f ;\n: g";
  for (int i = 0; i < 23; ++i) source += " f";
  source += " ;\n: " + name100 + "\n;\n: " + name101 + "\n;\n: main\n" + name100 + "\n" +
            name101 + "\n;\n";
  Check r = check({"--listing", "p"}, source);
  ASSERT_EQ(0, r.status) << r.errors;
  std::vector<std::string> listing = lines(r.written.at("p.lst"));
  auto row = [&](const std::string& start) {
    auto at = std::find_if(listing.begin(), listing.end(),
                           [&](const std::string& l) { return l.starts_with(start); });
    EXPECT_NE(listing.end(), at) << start;
    return at == listing.end() ? listing.end() - 1 : at;
  };
  auto whole = row("         34  CALL     -> 32 ");
  EXPECT_EQ(100u, whole->size());
  EXPECT_EQ("         34  CALL     -> 32 " + name100, *whole);
  auto cut = row("         36  CALL     -> 33");
  EXPECT_EQ("         36  CALL     -> 33", *cut);
  EXPECT_EQ("             " + name101, *(cut + 1));
  auto callers = row("    2     2  f  ");
  EXPECT_EQ(100u, callers->size());
  EXPECT_TRUE(callers->ends_with(" 2d 2f")) << *callers;
  EXPECT_TRUE((callers + 1)->starts_with("    3    31  g ")) << *(callers + 1);
}

TEST(Listing, FailedWriteComesLastWithStatusTwo) {
  Check r = check({"--listing", "p"}, ": main DUPP ;\n", true);
  EXPECT_EQ(2, r.status);
  EXPECT_EQ("p.zsf:1:8: error: unknown word 'DUPP'; nothing compiled for it\n1 error\n"
            "zarn-check: cannot write p.lst: No space left on device\n",
            r.errors);
  EXPECT_TRUE(r.written.empty());  // what was written is removed
}

TEST(Listing, WrittenOnlyWhenAskedForAndTheFilesWereRead) {
  EXPECT_TRUE(check({"p"}, ": main ;\n").written.empty());
  EXPECT_TRUE(check({"--listing", "q"}, "").written.empty());
  Check r = check({"--werror", "--listing", "p"}, ": main DUP\n");
  EXPECT_EQ(1, r.status);  // the missing ; under --werror
  EXPECT_EQ(1u, r.written.count("p.lst"));
}

}  // namespace
}  // namespace zarn
