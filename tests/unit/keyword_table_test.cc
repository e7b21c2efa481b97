// Every keyword has each fact that its kind needs: the compile, the
// warnings and the language server read them from its row alone.
#include <gtest/gtest.h>

#include <string>

#include "words/keyword_table.h"

namespace zarn {
namespace {

TEST(KeywordTable, EveryRowHasTheColumnsOfItsKind) {
  int openers[static_cast<int>(Construct::While) + 1] = {};
  for (int k = 0; k < kKeywordCount; ++k) {
    const KeywordRow& row = keywordRow(k);
    SCOPED_TRACE(std::string(row.name));
    ASSERT_FALSE(row.name.empty());
    EXPECT_EQ(findKeyword(row.name), k);
    // A keyword that acts says what it compiles (the hover); one that
    // compiles nothing says what to write instead (the warning and hover).
    EXPECT_EQ(keywordActs(k), !row.compiles.empty());
    EXPECT_EQ(keywordActs(k), row.hint.empty());
    EXPECT_EQ(row.opens.has_value(), !row.closedBy.empty());
    if (row.opens) {
      EXPECT_TRUE(keywordActs(k));
      ++openers[static_cast<int>(*row.opens)];
    }
  }
  // Each construct is opened by one keyword.
  for (int n : openers) EXPECT_EQ(n, 1);
  EXPECT_EQ(openerName(Construct::Else), "ELSE");
  EXPECT_EQ(closerName(Construct::Begin), "AGAIN, UNTIL or REPEAT");
}

}  // namespace
}  // namespace zarn
