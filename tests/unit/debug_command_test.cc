// The rows of the debugger's commands: each word names one row, since the
// first row a word matches is the one that runs; each row has what its
// effect and its argument need, since nothing else checks a row that no
// session of the golden tests uses; and both manuals tell every command
// with its short form, as the rows have them.
#include "sim/debug_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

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
    bool needs = c.takes == Takes::One || c.takes == Takes::OneOrTwo;
    EXPECT_EQ(!c.wants.empty(), needs) << "a reply for a needed argument left out";
  }
}

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The line that tells the command, in the markdown manual's table of
// commands ("| `break N`, ..."), or as an item of the manual page
// (".BR reverse\-step " (rs)"" after ".TP"); empty for none.
std::string markdownLine(const std::vector<std::string>& lines, std::string_view name) {
  std::string start = "| `" + std::string(name);
  for (const std::string& line : lines) {
    bool named = line.rfind(start, 0) == 0 && line.size() > start.size();
    if (named && std::string_view(" `,").find(line[start.size()]) != std::string_view::npos) {
      return line;
    }
  }
  return {};
}

std::string manPageLine(const std::vector<std::string>& lines, std::string_view name) {
  std::string troff;
  for (char c : name) troff += c == '-' ? "\\-" : std::string(1, c);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (lines[i - 1] != ".TP" || line.rfind(".B", 0) != 0) continue;
    size_t word = line.find(' ');
    if (word != std::string::npos && line.compare(word + 1, troff.size(), troff) == 0 &&
        (line.size() == word + 1 + troff.size() || line[word + 1 + troff.size()] == ' ')) {
      return line;
    }
  }
  return {};
}

TEST(DebugCommands, InBothManuals) {
  std::vector<std::string> markdown = linesOf(ZARN_SOURCE_DIR "/docs/zarn-sim.md");
  std::vector<std::string> manPage = linesOf(ZARN_SOURCE_DIR "/zarn-sim.1");
  ASSERT_FALSE(markdown.empty());
  ASSERT_FALSE(manPage.empty());
  for (const DebugCommand& c : Session::commands()) {
    SCOPED_TRACE(std::string(c.name));
    std::string inMarkdown = markdownLine(markdown, c.name);
    std::string inManPage = manPageLine(manPage, c.name);
    EXPECT_FALSE(inMarkdown.empty()) << "docs/zarn-sim.md";
    EXPECT_FALSE(inManPage.empty()) << "zarn-sim.1";
    if (c.shortName.empty()) continue;
    std::string shortName(c.shortName);
    EXPECT_NE(inMarkdown.find("`" + shortName + "`"), std::string::npos) << inMarkdown;
    EXPECT_NE(inManPage.find("(" + shortName + ")"), std::string::npos) << inManPage;
  }
}

}  // namespace
}  // namespace zarn
