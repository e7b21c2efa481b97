// The framing of messages: Content-Length headers, bodies in any number
// of reads, refused frames, and the end of the input at every point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/message_reader.h"

namespace zarn {
namespace {

// The frames of input, handed out step bytes at a time; a refused frame
// shows as "!" and its problem.
std::vector<std::string> frames(const std::string& input, size_t step, size_t maxBody = 100) {
  size_t pos = 0;
  MessageReader reader(
      [&](char* data, size_t size) {
        size_t n = std::min({size, step, input.size() - pos});
        input.copy(data, n, pos);
        pos += n;
        return n;
      },
      maxBody, "zarn-lsp");
  std::vector<std::string> out;
  while (auto f = reader.next()) out.push_back(f->problem.empty() ? f->body : "!" + f->problem);
  return out;
}

TEST(LspReader, Frames) {
  using Frames = std::vector<std::string>;
  const struct {
    std::string input;
    Frames want;
  } cases[] = {
      {"Content-Length: 2\r\n\r\n{}", {"{}"}},
      {"content-length:3\r\nContent-Type: x\r\n\r\nabcContent-Length: 1\r\n\r\nd", {"abc", "d"}},
      {"Content-Length: 0\r\n\r\n", {""}},
      {"\r\n\r\nContent-Length: 1\n\nx", {"x"}},  // blank lines, bare LFs
      {"Content-Length: 5\r\n\r\nab", {}},           // the input ends in the body
      {"Content-Length: 5\r\n", {}},                  // or in the header
      {"Content-Type: x\r\n\r\nContent-Length: 1\r\n\r\ny",
       {"!a message header without a valid Content-Length", "y"}},
      {"Content-Length: 1x\r\n\r\n", {"!a message header without a valid Content-Length"}},
      {"Content-Length: 99999999999999999999\r\n\r\n",
       {"!a message header without a valid Content-Length"}},
      {"Content-Length: 101\r\n\r\n", {}},  // too large, and cut short
      {"Content-Length: 1 \t\r\n\r\nx", {"x"}},
      {"Content-Length: 100\r\n\r\n" + std::string(100, 'm'), {std::string(100, 'm')}},
      // Framed wrong, and read again from the next header: a header without
      // a length and its body; a length too short, whose rest is left before
      // the next header; a length too long, cut short by a Content-Length
      // line, which no JSON text holds, and one too long by far.
      {"Content-Type: x\r\n\r\n{}Content-Length: 1\r\n\r\ny",
       {"!a message header without a valid Content-Length", "y"}},
      {"Content-Length: 2\r\n\r\n{\"a\":1}Content-Length: 1\r\n\r\ny", {"{\"", "y"}},
      {"Content-Length: 2\r\n\r\n{}" + std::string(10000, 'g') + "Content-Length: 1\r\n\r\ny",
       {"{}", "y"}},
      {"Content-Length: 40\r\n\r\n{}content-length:1\n\nyContent-Length: 1\r\n\r\nz",
       {"!a message of 40 bytes, with the next message's header after 2 of them", "y", "z"}},
      {"Content-Length: 30\r\n\r\nContent-Length: 1\r\n\r\ny",
       {"!a message of 30 bytes, with the next message's header after 0 of them", "y"}},
      {"Content-Length: 999\r\n\r\n{}Content-Length: 1\r\n\r\ny",
       {"!a message of 999 bytes, more than the 100 that zarn-lsp reads", "y"}},
      // In a string, the name and a line end escaped are JSON.
      {"Content-Length: 25\r\n\r\n[\"Content-Length: 1\\r\\n\"]", {"[\"Content-Length: 1\\r\\n\"]"}},
  };
  for (const auto& c : cases) {
    for (size_t step : {1, 3, 1000}) {
      EXPECT_EQ(frames(c.input, step), c.want) << c.input << " by " << step;
    }
  }
}

TEST(LspReader, TooLargeIsReadPastAndRefused) {
  std::string big(150, 'x');
  std::string input = "Content-Length: 150\r\n\r\n" + big + "Content-Length: 1\r\n\r\nz";
  EXPECT_EQ(frames(input, 7),
            (std::vector<std::string>{
                "!a message of 150 bytes, more than the 100 that zarn-lsp reads", "z"}));
}

TEST(LspReader, LargeBodyInOneRead) {
  std::string body(1 << 20, 'q');
  std::string input = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  EXPECT_EQ(frames(input, 1 << 22, 2 << 20), std::vector<std::string>{body});
  // The input's end inside it ends the reading.
  input.resize(input.size() - 1);
  EXPECT_EQ(frames(input, 1 << 22, 2 << 20), std::vector<std::string>{});
}

// A Content-Length line of the next message, wherever it is cut between
// the reads of a body announced too long, is found.
TEST(LspReader, NextHeaderAcrossReads) {
  std::string input = "Content-Length: 200000\r\n\r\n" + std::string(70000, 'b') +
                      "Content-Length: 1\r\n\r\nz";
  for (size_t step : {1, 7, 65536, 1 << 20}) {
    EXPECT_EQ(frames(input, step, 1 << 20),
              (std::vector<std::string>{
                  "!a message of 200000 bytes, with the next message's header after 70000 of them",
                  "z"}))
        << step;
  }
}

TEST(LspReader, FrameMessage) {
  EXPECT_EQ(frameMessage("{\"a\":1}"), "Content-Length: 7\r\n\r\n{\"a\":1}");
}

}  // namespace
}  // namespace zarn
