// Runs a real binary (zarn, or zarn-check) on every folder of a golden
// directory (tests/golden, tests/golden-check) and compares its output,
// exit status and the files it leaves byte for byte.
//
// A case folder holds:
//   in/       the files of the working directory (copied, links kept)
//   args      the arguments, one per line (default: the one argument prog)
//   stdin     what standard input holds (default: nothing)
//   expect/   console (stdout bytes), stderr (stderr bytes; absent: none),
//             status (exit status), and each file the run must leave, such
//             as prog.rom or prog.lst; a regular *.rom or *.lst file left in
//             the working directory but absent here is a failure.
// ZARN_UPDATE_GOLDEN=1 writes expect/ from the actual run instead.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string zarnBinary;
std::string goldenDir = ZARN_GOLDEN_DIR;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Shows control characters, so that a diff of console text is readable.
std::string visible(const std::string& s) {
  std::string v;
  for (unsigned char c : s) {
    if (c == '\n') {
      v += "\\n\n";
    } else if (c == '\t') {
      v += "\\t";
    } else if (c == '\r') {
      v += "\\r";
    } else if (c < 32 || c > 126) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      v += buf;
    } else {
      v += static_cast<char>(c);
    }
  }
  return v;
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(goldenDir)) {
    if (e.is_directory()) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> readArgs(const fs::path& dir) {
  if (!fs::exists(dir / "args")) return {"prog"};
  std::vector<std::string> args;
  std::istringstream lines(readFile(dir / "args"));
  for (std::string line; std::getline(lines, line);) args.push_back(line);
  return args;
}

struct Outcome {
  fs::path work;
  std::string console;
  std::string errors;
  int status;
};

Outcome runCase(const fs::path& dir, const fs::path& scratch) {
  Outcome run;
  run.work = scratch / "work";
  fs::remove_all(scratch);
  fs::create_directories(run.work);
  if (fs::exists(dir / "in")) {
    fs::copy(dir / "in", run.work,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  std::string input =
      fs::exists(dir / "stdin") ? (dir / "stdin").string() : "/dev/null";
  std::string cmd = "cd " + quote(run.work.string()) + " && ";
  if (const char* wrapper = std::getenv("ZARN_WRAPPER")) cmd += wrapper + std::string(" ");
  cmd += quote(zarnBinary);
  for (const auto& a : readArgs(dir)) cmd += " " + quote(a);
  cmd += " < " + quote(input) + " > " + quote((scratch / "console").string()) +
         " 2> " + quote((scratch / "stderr").string());
  int raw = std::system(cmd.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + raw;
  run.console = readFile(scratch / "console");
  run.errors = readFile(scratch / "stderr");
  return run;
}

// The files a run writes: the ROM, and zarn-check's listing.
bool isProduct(const fs::directory_entry& e) {
  return e.is_regular_file() &&
         (e.path().extension() == ".rom" || e.path().extension() == ".lst");
}

void updateExpected(const fs::path& dir, const Outcome& run) {
  fs::path expect = dir / "expect";
  fs::remove_all(expect);
  fs::create_directories(expect);
  writeFile(expect / "console", run.console);
  writeFile(expect / "status", std::to_string(run.status) + "\n");
  if (!run.errors.empty()) writeFile(expect / "stderr", run.errors);
  for (const auto& e : fs::directory_iterator(run.work)) {
    if (isProduct(e)) fs::copy_file(e.path(), expect / e.path().filename());
  }
}

class Golden : public testing::TestWithParam<std::string> {};

// Removes a case's scratch folder however the test ends, and the folder of
// this test process once it holds no case.
struct ScratchGuard {
  fs::path scratch;
  ~ScratchGuard() {
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::remove(scratch.parent_path(), ec);
  }
};

TEST_P(Golden, MatchesExpected) {
  fs::path dir = fs::path(goldenDir) / GetParam();
  fs::path scratch = fs::temp_directory_path() /
                     ("zarn-golden-" + std::to_string(::getpid())) / GetParam();
  ScratchGuard guard{scratch};
  Outcome run = runCase(dir, scratch);
  if (std::getenv("ZARN_UPDATE_GOLDEN")) {
    updateExpected(dir, run);
    GTEST_SKIP() << "expected output rewritten";
  }
  fs::path expect = dir / "expect";
  EXPECT_EQ(std::stoi(readFile(expect / "status")), run.status);
  EXPECT_EQ(visible(readFile(expect / "console")), visible(run.console));
  std::string errors = fs::exists(expect / "stderr") ? readFile(expect / "stderr") : "";
  EXPECT_EQ(visible(errors), visible(run.errors));
  for (const auto& e : fs::directory_iterator(expect)) {
    std::string name = e.path().filename().string();
    if (name == "console" || name == "status" || name == "stderr") continue;
    ASSERT_TRUE(fs::is_regular_file(run.work / name)) << name << " missing";
    EXPECT_EQ(visible(readFile(e.path())), visible(readFile(run.work / name)))
        << name;
  }
  for (const auto& e : fs::directory_iterator(run.work)) {
    if (isProduct(e)) {
      EXPECT_TRUE(fs::exists(expect / e.path().filename()))
          << e.path().filename() << " must not be left";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(caseNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return n;
                         });

}  // namespace

// The case folders must be known before InitGoogleTest makes the tests, so
// the arguments that are no flags are taken first: the binary, then the
// golden folder.
int main(int argc, char** argv) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') positional.push_back(argv[i]);
  }
  if (positional.empty()) {
    std::fprintf(stderr, "usage: %s <binary> [golden folder]\n", argv[0]);
    return 2;
  }
  zarnBinary = fs::absolute(positional[0]).string();
  if (positional.size() > 1) goldenDir = positional[1];
  if (const char* exe = std::getenv("ZARN_EXE")) zarnBinary = exe;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
