// The keyword table: each keyword's name and its action, in the order of
// the language.
#include <array>

#include "common/letter_case.h"
#include "words/compiler.h"
#include "words/keyword_actions.h"

namespace zarn {

namespace {

struct Keyword {
  std::string_view name;
  void (*action)(Compiler&);  // null: accepted, does nothing
};

// The order is the language's: a keyword's index is its place here. Entry
// 31 is a line end, which no word can hold; it keeps its place all the same.
constexpr std::array<Keyword, 51> kKeywords = {{
    {"FOR", doFor},
    {"NEXT", doNext},
    {"IF", doIf},
    {"ELSE", doElse},
    {"THEN", doThen},
    {"BEGIN", doBegin},
    {"AGAIN", doAgain},
    {"UNTIL", doUntil},
    {"WHILE", doWhile},
    {"REPEAT", doRepeat},
    {"HEX", doHex},
    {"DECIMAL", doDecimal},
    {":", doColon},
    {";", doSemicolon},
    {"CONSTANT", nullptr},
    {"VARIABLE", nullptr},
    {"\\", doLineComment},
    {"(", doParenComment},
    {"LOAD", nullptr},
    {"CREATE", nullptr},
    {"DOES>", nullptr},
    {"'", nullptr},
    {"[", nullptr},
    {"]", nullptr},
    {"LITERAL", nullptr},
    {".\"", nullptr},
    {"SEI", nullptr},
    {"CLI", nullptr},
    {"INT:", nullptr},
    {"RTI;", nullptr},
    {"BYE", nullptr},
    {"\n", nullptr},
    {"DO", nullptr},
    {"LOOP", nullptr},
    {"SAVE.TSEG", nullptr},
    {"SAVE.HEADERS", nullptr},
    {"LOAD>TSEG", nullptr},
    {",", nullptr},
    {"C,", nullptr},
    {"LOAD.S19.FILE", nullptr},
    {"RECURSE", nullptr},
    {"ASCII", nullptr},
    {"CONTROL", nullptr},
    {"SEE", nullptr},
    {"SHOW", nullptr},
    {"STEP", nullptr},
    {"\"", nullptr},
    {"waitB1", doWaitB1},
    {"waitB2", doWaitB2},
    {"waitB3", doWaitB3},
    {"waitB0", doWaitB0},
}};

// The keywords by their folded first character, each list in table order
// and ended by -1. No keyword starts with a digit, so a number is turned
// away by one look, and any other word is compared with the few keywords
// that start like it, not all 51.
constexpr size_t kMostAlike = 6;  // S: SEI SAVE.TSEG SAVE.HEADERS SEE SHOW STEP
using Alike = std::array<int8_t, kMostAlike + 1>;

constexpr std::array<Alike, 256> kByFirstChar = [] {
  std::array<Alike, 256> lists{};
  for (Alike& list : lists) list.fill(-1);
  for (size_t k = 0; k < kKeywords.size(); ++k) {
    Alike& list = lists[static_cast<unsigned char>(foldCase(kKeywords[k].name[0]))];
    size_t n = 0;
    while (list[n] >= 0) ++n;
    list[n] = static_cast<int8_t>(k);  // fails to compile past kMostAlike
  }
  return lists;
}();

}  // namespace

std::optional<int> findKeyword(std::string_view word) {
  if (word.empty()) return std::nullopt;
  const Alike& alike = kByFirstChar[static_cast<unsigned char>(foldCase(word[0]))];
  for (size_t i = 0; alike[i] >= 0; ++i) {
    if (sameName(word, kKeywords[alike[i]].name)) return alike[i];
  }
  return std::nullopt;
}

void runKeyword(Compiler& c, int index) {
  if (auto action = kKeywords[index].action) {
    action(c);
  } else if (c.hazards) {
    c.report.report(MessageKind::NoEffect, kKeywords[index].name);
  }
}

std::string_view keywordName(int index) { return kKeywords[index].name; }

bool keywordActs(int index) { return kKeywords[index].action != nullptr; }

bool isCommentKeyword(int index) {
  return kKeywords[index].action == doLineComment || kKeywords[index].action == doParenComment;
}

}  // namespace zarn
