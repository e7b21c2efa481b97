// The text-mode reader, the ROM sink and the word cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "words/word_cursor.h"
#include "platform/text_reader.h"
#include "output/rom_sink.h"

namespace zarn {
namespace {

// A source that hands out its bytes a few at a time, as a pipe may.
class TrickleSource : public ByteSource {
 public:
  TrickleSource(std::string bytes, size_t step) : bytes_(std::move(bytes)), step_(step) {}
  size_t read(char* buf, size_t n) override {
    size_t count = std::min({n, step_, bytes_.size() - pos_});
    bytes_.copy(buf, count, pos_);
    pos_ += count;
    return count;
  }

 private:
  std::string bytes_;
  size_t step_;
  size_t pos_ = 0;
};

std::vector<std::string> pieces(const std::string& bytes, size_t step = 1 << 20) {
  TrickleSource src(bytes, step);
  TextReader reader(src);
  std::vector<std::string> out;
  while (auto p = reader.readPiece(79)) out.emplace_back(*p);
  return out;
}

using Pieces = std::vector<std::string>;

TEST(TextReader, CutsLinesIntoPiecesOfAtMost79) {
  std::string l78(78, 'a'), l79(79, 'b'), l100(100, 'c');
  EXPECT_EQ((Pieces{l78 + "\n"}), pieces(l78 + "\n"));
  EXPECT_EQ((Pieces{l79, "\n"}), pieces(l79 + "\n"));
  EXPECT_EQ((Pieces{l100.substr(0, 79), l100.substr(79) + "\n"}), pieces(l100 + "\n"));
  EXPECT_EQ((Pieces{"a\n", "\n", "last"}), pieces("a\n\nlast"));
  EXPECT_EQ(Pieces{}, pieces(""));
}

TEST(TextReader, TranslatesTextModeWhateverTheReadSizes) {
  for (size_t step : {1, 2, 3, 7, 1 << 20}) {
    EXPECT_EQ((Pieces{"a\n", "b\n"}), pieces("a\r\nb\r\n", step)) << step;
    EXPECT_EQ((Pieces{"a\rb\n"}), pieces("a\rb\n", step)) << step;
    EXPECT_EQ((Pieces{"a\r\r\n"}), pieces("a\r\r\r\n", step)) << step;
    EXPECT_EQ((Pieces{"x\r"}), pieces("x\r", step)) << step;
    EXPECT_EQ((Pieces{"a\n", "b"}), pieces("a\nb\x1a" "c\n", step)) << step;
    EXPECT_EQ((Pieces{"a\r"}), pieces("a\r\x1a\n", step)) << step;
  }
}

TEST(TextReader, KeepsPiecesAcrossBufferRefills) {
  std::string line = std::string(50, 'w') + "\r\n";
  std::string text;
  for (int i = 0; i < 5000; ++i) text += line;
  Pieces got = pieces(text, 4096);
  ASSERT_EQ(5000u, got.size());
  for (const auto& p : got) ASSERT_EQ(std::string(50, 'w') + "\n", p);
}

// A caller that takes the text in view in bytes of its own choosing gets
// the same text, and at least what it asks to see until the text ends.
TEST(TextReader, BufferedTextMeetsThePieces) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += std::string(i % 97, 'x') + (i % 3 ? "\r\n" : "\r");
  std::string all;
  for (const std::string& p : pieces(text)) all += p;
  for (size_t step : {3, 4096}) {
    TrickleSource src(text + "\x1a" "after", step);
    TextReader reader(src);
    std::string got;
    for (size_t i = 0;; ++i) {
      std::string_view view = reader.buffered(80);
      if (view.empty()) break;
      // Less than asked for only where the rest of the text is in view.
      if (view.size() < 80) {
        ASSERT_EQ(all.size(), got.size() + view.size()) << step;
      }
      if (i % 2) {
        size_t n = std::min(view.size(), i % 120);
        got.append(view.substr(0, n));
        reader.take(n);
      } else {
        got.append(*reader.readPiece(79));
      }
    }
    EXPECT_EQ(all, got) << step;
  }
}

// get() reads on through reads that translate to nothing.
std::string chars(const std::string& bytes, size_t step) {
  TrickleSource src(bytes, step);
  TextReader reader(src);
  std::string out;
  for (int c = reader.get(); c >= 0; c = reader.get()) out += static_cast<char>(c);
  return out;
}

TEST(TextReader, GetTranslatesLikeReadPiece) {
  for (size_t step : {1, 2, 1 << 20}) {
    EXPECT_EQ("", chars("\x1a", step)) << step;
    EXPECT_EQ("a\nb\r", chars("a\r\nb\r", step)) << step;
    EXPECT_EQ("\r\r", chars("\r\r\x1a" "END", step)) << step;
  }
}

std::vector<std::string> words(std::string_view piece) {
  WordCursor cursor;
  cursor.reset(piece);
  std::vector<std::string> out;
  while (auto w = cursor.nextWord()) out.emplace_back(*w);
  return out;
}

// Every byte reaches the file in order, however the writes fall across the
// sink's blocks, one longer than a block included; a failed write is
// remembered until close.
TEST(RomSink, WritesEveryByteInOrderAndRemembersAFailure) {
  std::string expected;
  std::string out;
  {
    MemorySink file(out);
    RomSink rom(file);
    for (int i = 0; i < 5000; ++i) {
      std::string text(i % 23, static_cast<char>("a\x0b\x8a\x00\xff\x09\r"[i % 7]));
      rom.write(text);
      rom.write("\r\n");
      expected += text + "\r\n";
    }
    std::string longText(40000, 'z');
    rom.write(longText);
    expected += longText;
    EXPECT_EQ(0, rom.close());
  }
  EXPECT_TRUE(out == expected);

  struct RefusingSink : ByteSink {
    bool write(const char*, size_t) override { return false; }
  } refusing;
  RomSink failing(refusing);
  failing.write("JMP");
  EXPECT_EQ(-1, failing.close());
}

TEST(WordCursor, SplitsOnBlankTabAndLineEndOnly) {
  EXPECT_EQ((Pieces{"a", "b", "c"}), words("  a\tb \t c\n"));
  EXPECT_EQ((Pieces{"a\fb", "c\r", "\v"}), words("a\fb c\r \v"));
  EXPECT_EQ(Pieces{}, words(" \t\n"));
}

TEST(WordCursor, TextUpToParenStartsAfterClosingParens) {
  struct Case {
    const char* rest;  // what follows the word (
    const char* text;  // null: no text
    const char* after;
  } cases[] = {
      {"n -- f ) DUP", "n -- f ", " DUP"},
      {"n)DUP", "n", " DUP"},
      {") DUP", " DUP", ""},
      {") x) DUP", " x", " DUP"},
      {" ) DUP", " ", " DUP"},
      {"", nullptr, ""},
      {")))", nullptr, ""},
  };
  for (const auto& c : cases) {
    WordCursor cursor;
    std::string piece = c.rest;
    cursor.reset(piece);
    auto text = cursor.textUpToParen();
    if (c.text == nullptr) {
      EXPECT_FALSE(text) << c.rest;
    } else {
      EXPECT_EQ(c.text, text.value_or("<none>")) << c.rest;
    }
    std::string after;
    while (auto w = cursor.nextWord()) after += " " + std::string(*w);
    EXPECT_EQ(c.after, after) << c.rest;
  }
}

}  // namespace
}  // namespace zarn
