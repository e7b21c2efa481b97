#include "words/keyword_table.h"

#include <array>

#include "image/dictionary.h"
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

}  // namespace

std::optional<int> findKeyword(std::string_view word) {
  if (word.size() > 13) return std::nullopt;  // longer than any keyword
  for (size_t i = 0; i < kKeywords.size(); ++i) {
    if (sameName(word, kKeywords[i].name)) return static_cast<int>(i);
  }
  return std::nullopt;
}

void runKeyword(Compiler& c, int index) {
  if (auto action = kKeywords[index].action) action(c);
}

}  // namespace zarn
