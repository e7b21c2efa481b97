// The rows of the debugger's commands: each word names one row, since the
// first row a word matches is the one that runs; and each row has what its
// effect and its argument need, since nothing else checks a row that no
// session of the golden tests uses.
#include "sim/debug_command.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim/debug_session.h"

namespace zarn {
namespace {

TEST(DebugCommands, EveryRowWhole) {
  std::set<std::string_view> words;
  for (const DebugCommand& c : Session::commands()) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_FALSE(c.name.empty());
    EXPECT_TRUE(words.insert(c.name).second) << "a second row named so";
    if (!c.shortName.empty()) {
      EXPECT_TRUE(words.insert(c.shortName).second) << c.shortName;
    }
    EXPECT_EQ(c.move != nullptr, movesRun(c)) << "a move for the rows that move the run";
    EXPECT_EQ(c.act != nullptr, c.effect == Effect::Stays) << "an act for the rows that stay";
    EXPECT_EQ(!c.wants.empty(), c.takes == Takes::One) << "a reply for a needed argument left out";
  }
}

}  // namespace
}  // namespace zarn
