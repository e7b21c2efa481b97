#include "image/dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "image/header_file.h"
#include "platform/byte_stream.h"

namespace zarn {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

TEST(Dictionary, FindsNewestEntryFoldingOnlyAsciiLetters) {
  Dictionary d;
  d.add("DUP", "DUP1", 0);
  d.add("dup", "DUP2", 7);
  d.add("\xc4x", "HIGH", 0);
  ASSERT_NE(nullptr, d.find("Dup"));
  EXPECT_EQ("DUP2", d.find("Dup")->text);
  EXPECT_EQ(7, d.find("DUP")->value);
  EXPECT_EQ(nullptr, d.find("\xe4x"));  // 0xC4 and 0xE4 differ
  EXPECT_EQ(nullptr, d.find("[x"));     // '[' is not a letter
  EXPECT_NE(nullptr, d.find("\xc4X"));
  EXPECT_EQ(nullptr, d.find("DUPS"));
}

// An empty dictionary has no index at all: every look-up must be answered
// before a slot is read, whatever the word's first byte.
TEST(Dictionary, EmptyOrWithoutTheWordFindsNothing) {
  Dictionary d;
  for (std::string_view word : {""sv, "x"sv, "DUP"sv, "\0"sv, "\xff"sv})
    EXPECT_EQ(nullptr, d.find(word)) << word;
  d.add("x", "X", 0);
  for (std::string_view word : {""sv, "xx"sv, "X1"sv, "y"sv})
    EXPECT_EQ(nullptr, d.find(word)) << word;
}

TEST(Dictionary, ManyEntriesKeepTheirNames) {
  Dictionary d;
  for (int i = 0; i < 100000; ++i) d.add("w" + std::to_string(i), "t", i + 2);
  EXPECT_EQ(2, d.find("W0")->value);
  EXPECT_EQ(100001, d.find("w99999")->value);
}

// Every length around the seven and fifteen bytes that the index packs
// into its words: a name is found in any letter case, and a change of any
// one byte, to a neighbour, the other case's low bits or a byte above 127,
// makes another name.
TEST(Dictionary, NamesDifferingInAnyByteAreDistinct) {
  Dictionary d;
  for (size_t n = 1; n <= 24; ++n) d.add(std::string(n, 'Q'), "t" + std::to_string(n), 0);
  for (size_t n = 1; n <= 24; ++n) {
    std::string name(n, 'q');
    ASSERT_NE(nullptr, d.find(name)) << n;
    EXPECT_EQ("t" + std::to_string(n), d.find(name)->text);
    for (size_t i = 0; i < n; ++i) {
      for (char c : {'P', 'R', 'p', '1', '\xd1', '\xf1'}) {
        std::string other = name;
        other[i] = c;
        EXPECT_EQ(nullptr, d.find(other)) << n << " " << i << " " << c;
      }
    }
  }
}

HeaderRead read(Dictionary& d, const std::string& text) {
  MemorySource src(text);
  TextReader reader(src);
  return loadHeader(d, reader);
}

// The ends of the folded range: A and Z match a and z, and their
// neighbours @ [ ` { match only themselves, as do the bytes above 127 whose
// low seven bits are letters; wherever they stand in a name and however
// long the name is.
TEST(Dictionary, FoldsExactlyTheLettersAToZ) {
  for (size_t n : {1, 2, 7, 8, 9, 15, 16, 17, 24}) {
    for (bool atEnd : {false, true}) {
      std::string pad(n - 1, 'q');
      auto name = [&](char c) { return atEnd ? pad + c : c + pad; };
      std::string where = std::to_string(n) + (atEnd ? " at end" : " at start");
      Dictionary d;
      for (char c : {'A', 'Z', '@', '[', '\xc1', '\xda'}) {
        d.add(name(c), std::string(1, c), 0);
        ASSERT_NE(nullptr, d.find(name(c))) << where << " " << c;
        EXPECT_EQ(std::string(1, c), d.find(name(c))->text) << where;
      }
      ASSERT_NE(nullptr, d.find(name('z'))) << where;
      ASSERT_NE(nullptr, d.find(name('a'))) << where;
      EXPECT_EQ("Z", d.find(name('z'))->text) << where;
      EXPECT_EQ("A", d.find(name('a'))->text) << where;
      for (char c : {'{', '`', '\\', '?', '^', '|', '\xe1', '\xfa'}) {
        EXPECT_EQ(nullptr, d.find(name(c))) << where << " " << c;
      }
    }
  }
}

bool load(Dictionary& d, const std::string& text) { return read(d, text).ended; }

TEST(LoadHeader, ReadsPairsUntilExactEnd) {
  Dictionary d;
  EXPECT_TRUE(load(d, "a A1\tb\nB1 \v\f\r c C1\r\nx END end e2 End e3 END junk odd"));
  EXPECT_EQ("A1", d.find("a")->text);
  EXPECT_EQ("B1", d.find("b")->text);
  EXPECT_EQ("C1", d.find("c")->text);
  EXPECT_EQ("END", d.find("x")->text);
  EXPECT_EQ("e3", d.find("END")->text);  // End is newer than end
  EXPECT_EQ(nullptr, d.find("junk"));
}

TEST(LoadHeader, StopsAtFileEndWithoutEnd) {
  Dictionary d;
  EXPECT_FALSE(load(d, "a A1 b"));
  EXPECT_NE(nullptr, d.find("a"));
  EXPECT_EQ(nullptr, d.find("b"));
  Dictionary z;
  EXPECT_FALSE(load(z, "a A1\x1a" "END"));  // Ctrl-Z ends the file
  Dictionary nul;
  EXPECT_TRUE(load(nul, "a\0A1 END"s));
  EXPECT_EQ("A1", nul.find("a")->text);
}

// Where the header ends, for the message about a missing END: just after
// its last byte, in its own lines and columns.
TEST(LoadHeader, TellsWhereTheFileEnded) {
  Dictionary d;
  for (auto [text, line, column] : {std::tuple{"", 1u, 1u}, {"a A1\nb", 2u, 2u},
                                    {"a A1\r\n", 2u, 1u}, {"a\tA1 x\x1ajunk", 1u, 7u}}) {
    HeaderRead r = read(d, text);
    EXPECT_FALSE(r.ended) << text;
    EXPECT_EQ(line, r.end.line) << text;
    EXPECT_EQ(column, r.end.column) << text;
  }
}

}  // namespace
}  // namespace zarn
