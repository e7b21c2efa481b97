// zarn-check's listing where no golden case can show it well: a program
// too large for the ROM, and the runs that write no listing or fail to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/check.h"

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
