// The keyword table: each keyword's name and its action, in the order of
// the language.
#include <array>

#include "common/letter_case.h"
#include "front/compiler.h"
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

// The folded first characters of the keywords: no digit is one of them, so
// a number is turned away by one look, not 51 comparisons.
constexpr std::array<bool, 256> kFirstChars = [] {
  std::array<bool, 256> first{};
  for (const Keyword& k : kKeywords) {
    first[static_cast<unsigned char>(foldCase(k.name[0]))] = true;
  }
  return first;
}();

}  // namespace

std::optional<int> findKeyword(std::string_view word) {
  if (word.empty() || !kFirstChars[static_cast<unsigned char>(foldCase(word[0]))]) {
    return std::nullopt;
  }
  for (size_t k = 0; k < kKeywords.size(); ++k) {
    if (sameName(word, kKeywords[k].name)) return static_cast<int>(k);
  }
  return std::nullopt;
}

void runKeyword(Compiler& c, int index) {
  if (auto action = kKeywords[index].action) action(c);
}

}  // namespace zarn
