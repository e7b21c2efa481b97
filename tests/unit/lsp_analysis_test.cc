// What zarn-lsp makes of each word from the notes of its compile, against
// what zarn-check's own compile said, on the inputs of every golden case:
// the words it finds unknown are the words of zarn-check's "unknown word"
// errors, its definitions are the compile's, every word is bound to a
// definition, primitive or keyword that is there, and every word lies in
// the source where its text stands, after the word before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lsp/analysis.h"
#include "lsp/reading_check.h"

namespace zarn::lsp {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void checkCase(const std::string& header, const std::string& source) {
  EXPECT_EQ("", readingFault(header, source));
  Analysis a = analyse(header, source);
  for (size_t k = 1; k < a.definitions.size(); ++k) {
    EXPECT_LE(a.definitions[k - 1].end, a.definitions[k].start);
    EXPECT_LE(a.definitions[k - 1].first, a.definitions[k].first);
  }
}

TEST(LspAnalysis, AgreesWithTheCompileOnEveryGoldenCase) {
  int cases = 0;
  for (const char* dir : {ZARN_SOURCE_DIR "/tests/golden", ZARN_SOURCE_DIR "/tests/golden-check"}) {
    for (const fs::directory_entry& c : fs::directory_iterator(dir)) {
      fs::path in = c.path() / "in";
      if (!fs::is_regular_file(in / "ZARN.HED")) continue;
      for (const fs::directory_entry& f : fs::directory_iterator(in)) {
        if (f.path().extension() != ".zsf" || !f.is_regular_file()) continue;
        SCOPED_TRACE(f.path().string());
        checkCase(slurp(in / "ZARN.HED"), slurp(f.path()));
        ++cases;
      }
    }
  }
  EXPECT_GT(cases, 50);
}

}  // namespace
}  // namespace zarn::lsp
