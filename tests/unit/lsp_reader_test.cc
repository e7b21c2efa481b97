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
    const char* input;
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
}

TEST(LspReader, FrameMessage) {
  EXPECT_EQ(frameMessage("{\"a\":1}"), "Content-Length: 7\r\n\r\n{\"a\":1}");
}

}  // namespace
}  // namespace zarn
