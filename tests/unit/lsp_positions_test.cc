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
