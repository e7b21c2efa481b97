// The tables keyed by hash tell apart entries whose hashes are equal: a
// table that matched by hash alone would hand out one entry for the other.
#include <gtest/gtest.h>

#include <string_view>

#include "common/hash.h"
#include "common/messages.h"
#include "common/reporter.h"
#include "image/code_image.h"
#include "image/dictionary.h"

namespace zarn {
namespace {

class NoMessages : public Messages {
 public:
  void echo(std::string_view) override {}
  void report(const Message&) override {}
};

// Texts of one to three bytes are packed as their first, middle and last
// byte: AB and ABB are one word, and so one hash.
TEST(HashTables, CodeImageKeepsTextsOfOneHashApart) {
  auto hash = [](std::string_view s) { return hashBytes(s, [](uint64_t x) { return x; }); };
  ASSERT_EQ(hash("AB"), hash("ABB"));
  NoMessages messages;
  Reporter report(messages);
  CodeImage image(report);
  for (std::string_view text : {"AB", "ABB", "AB", "ABB"}) image.emit(text);
  for (int32_t i : {0, 2}) EXPECT_EQ("AB", image.text(i));
  for (int32_t i : {1, 3}) EXPECT_EQ("ABB", image.text(i));
}

// Pairs of names whose keys share the dictionary's 32-bit hash, found by
// search: the first differ within the fifteen bytes the key packs, the
// second only after them.
TEST(HashTables, DictionaryKeepsNamesOfOneHashApart) {
  constexpr std::string_view kPairs[][2] = {
      {"LONG_NAME_AUBE_END_OF_IT", "LONG_NAME_XTGF_END_OF_IT"},
      {"FIFTEEN_BYTES__BQNA_END_OF_IT", "FIFTEEN_BYTES__IZUH_END_OF_IT"},
  };
  for (const auto& pair : kPairs) {
    Dictionary d;
    d.add(pair[0], "first", 1);
    EXPECT_EQ(nullptr, d.find(pair[1])) << pair[1];
    d.add(pair[1], "second", 2);
    ASSERT_NE(nullptr, d.find(pair[0]));
    ASSERT_NE(nullptr, d.find(pair[1]));
    EXPECT_EQ(1, d.find(pair[0])->value) << pair[0];
    EXPECT_EQ(2, d.find(pair[1])->value) << pair[1];
  }
}

}  // namespace
}  // namespace zarn
