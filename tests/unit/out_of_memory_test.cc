// Memory that runs out ends the process through the new-handler: the
// program's report, its status, and the output it was making left as a
// failed run leaves it. Each case runs in a child process of its own.
#include "platform/out_of_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "platform/file_system.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

// More than any address space holds: no memory is touched on the way.
void takeTooMuch() {
  void* volatile p = ::operator new(size_t{1} << 50);
  static_cast<void>(p);
}

void sayOutOfMemory(void*) { std::fputs("out of memory\n", stderr); }

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Case {
  const char* what;
  bool closed;         // the output was closed whole before memory ran out
  const char* result;  // what stays of p.rom; null: nothing
};

TEST(OutOfMemory, EndsTheProcessLeavingTheOutputAsAFailedRunDoes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer reports a failed allocation itself";
#endif
  const Case cases[] = {
      {"while it is written", false, nullptr},
      {"once it is closed", true, "the new ROM"},
  };
  for (const Case& c : cases) {
    fs::path dir = fs::temp_directory_path() / ("zarn-oom-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::string rom = (dir / "p.rom").string();
    std::ofstream(rom) << "ROM of an earlier run";
    EXPECT_EXIT(
        {
          HostFileSystem files;
          OutOfMemoryEnd end(sayOutOfMemory, nullptr, 3);
          std::unique_ptr<ByteSink> sink = files.create(rom);
          sink->write("the new ROM", 11);  // the new file beside it is begun
          if (c.closed) sink->close();
          takeTooMuch();
          std::exit(0);
        },
        testing::ExitedWithCode(3), "^out of memory\n$")
        << c.what;
    std::string left;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
      left += e.path().filename().string() + " ";
    }
    if (c.result) {
      EXPECT_EQ("p.rom ", left) << c.what;
      EXPECT_EQ(c.result, contents(rom)) << c.what;
    } else {
      EXPECT_EQ("", left) << c.what;
    }
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace zarn
