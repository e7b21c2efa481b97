// Byte offsets to the protocol's positions and back, in every encoding,
// across the line ends and characters that make them differ.
#include <gtest/gtest.h>

#include <string>

#include "lsp/text_positions.h"

namespace zarn::lsp {
namespace {

struct Case {
  const char* text;
  size_t offset;
  LspPosition utf8, utf16, utf32;
};

TEST(LspPositions, OffsetsAndPositions) {
  // "é" is 2 bytes and 1 unit of UTF-16, "😀" 4 bytes and 2 units.
  const Case cases[] = {
      {"abc", 2, {0, 2}, {0, 2}, {0, 2}},
      {"é😀x", 6, {0, 6}, {0, 3}, {0, 2}},
      {"é😀x", 7, {0, 7}, {0, 4}, {0, 3}},
      {"a\r\nb", 3, {1, 0}, {1, 0}, {1, 0}},
      {"a\r\nb", 2, {0, 1}, {0, 1}, {0, 1}},  // inside CR LF: the line's end
      {"a\rb\nc", 2, {1, 0}, {1, 0}, {1, 0}},  // a lone CR ends a line
      {"a\r", 2, {1, 0}, {1, 0}, {1, 0}},
      {"\t\tx", 2, {0, 2}, {0, 2}, {0, 2}},
      {"\xff\xfe" "a", 2, {0, 2}, {0, 2}, {0, 2}},  // each bad byte one character
      {"\xe2\x82", 2, {0, 2}, {0, 2}, {0, 2}},       // a sequence cut short
      {"\xed\xa0\x80", 3, {0, 3}, {0, 3}, {0, 3}},   // a surrogate is no character
      {"abc", 9, {0, 3}, {0, 3}, {0, 3}},            // past the end: the end
      // The edges of the planes: U+FFFF, U+10000 and U+10FFFF, and past them.
      {"\xef\xbf\xbfx", 3, {0, 3}, {0, 1}, {0, 1}},
      {"\xf0\x90\x80\x80x", 4, {0, 4}, {0, 2}, {0, 1}},
      {"\xf4\x8f\xbf\xbfx", 4, {0, 4}, {0, 2}, {0, 1}},
      {"\xf4\x90\x80\x80x", 4, {0, 4}, {0, 4}, {0, 4}},
  };
  for (const Case& c : cases) {
    LineIndex lines(c.text);
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.offset));
    for (auto [enc, want] : {std::pair{Encoding::Utf8, c.utf8}, {Encoding::Utf16, c.utf16},
                             {Encoding::Utf32, c.utf32}}) {
      LspPosition p = lines.position(c.offset, enc);
      EXPECT_EQ(p.line, want.line);
      EXPECT_EQ(p.character, want.character);
    }
  }
}

TEST(LspPositions, InsideACharacterStandsAfterIt) {
  LineIndex lines("😀x");
  EXPECT_EQ(lines.position(2, Encoding::Utf16).character, 2u);
  EXPECT_EQ(lines.offset({0, 1}, Encoding::Utf16), 4u);  // half a surrogate pair
}

TEST(LspPositions, RoundTrip) {
  const std::string text = "\\ Grüße 😀\r\n: main\tä 😀x ;\rzz\n\n";
  for (Encoding enc : {Encoding::Utf8, Encoding::Utf16, Encoding::Utf32}) {
    LineIndex lines(text);
    for (size_t i = 0; i <= text.size(); ++i) {
      // Only offsets at a character's start that is no line end's second byte.
      if (i < text.size() && (text[i] & 0xc0) == 0x80) continue;
      if (i > 0 && text[i - 1] == '\r' && i < text.size() && text[i] == '\n') continue;
      EXPECT_EQ(lines.offset(lines.position(i, enc), enc), i) << i;
    }
  }
}

// A long line is counted from marks along it: positions all along one, and
// on the short line after it, are those of its characters.
TEST(LspPositions, LongLine) {
  std::string text;
  for (int k = 0; k < 300; ++k) text += k % 7 == 0 ? "\xff" "ab" : "\xc3\xa9\xf0\x9f\x98\x80x";
  text += "\r\n\xc3\xa9z";
  LineIndex lines(text);
  uint32_t u8 = 0, u16 = 0, u32 = 0;
  size_t i = 0;
  for (int k = 0; k < 300; ++k) {
    for (auto [enc, units] : {std::pair{Encoding::Utf8, u8}, {Encoding::Utf16, u16},
                              {Encoding::Utf32, u32}}) {
      EXPECT_EQ(lines.position(i, enc).character, units) << k;
      EXPECT_EQ(lines.offset({0, units}, enc), i) << k;
    }
    bool bad = k % 7 == 0;
    i += bad ? 3 : 7;
    u8 += bad ? 3 : 7;
    u16 += bad ? 3 : 4;
    u32 += 3;
  }
  EXPECT_EQ(lines.position(i + 4, Encoding::Utf16).line, 1u);
  EXPECT_EQ(lines.position(i + 4, Encoding::Utf16).character, 1u);
  EXPECT_EQ(lines.offset({0, 99999}, Encoding::Utf32), i);
}

TEST(LspPositions, PastTheLineAndTheText) {
  LineIndex lines("ab\ncd");
  EXPECT_EQ(lines.offset({0, 99}, Encoding::Utf16), 2u);
  EXPECT_EQ(lines.offset({1, 99}, Encoding::Utf16), 5u);
  EXPECT_EQ(lines.offset({2, 0}, Encoding::Utf16), std::nullopt);
  EXPECT_EQ(LineIndex("").offset({0, 0}, Encoding::Utf8), 0u);
}

TEST(LspPositions, CompilerLines) {
  CompilerLines lines("ab\r\ncd\rx\nz");
  EXPECT_EQ(lines.offset(1, 1), 0u);
  EXPECT_EQ(lines.offset(2, 4), 7u);  // a lone CR is inside zarn's line
  EXPECT_EQ(lines.offset(3, 2), 10u);
  EXPECT_EQ(lines.offset(3, 9), 10u);
  EXPECT_EQ(lines.offset(9, 1), 10u);
}

}  // namespace
}  // namespace zarn::lsp
