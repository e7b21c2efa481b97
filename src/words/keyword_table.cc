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

// Keywords by folded name in an open-addressed table of their indexes, so a
// word that is no keyword (most numbers) costs one short hash and a probe,
// not 51 comparisons. The names are distinct, so the one match is the first.
constexpr size_t kSlots = 128;

constexpr size_t keywordHash(std::string_view word) {
  size_t h = word.size();
  for (char c : word) h = h * 31 + static_cast<unsigned char>(foldCase(c));
  return h & (kSlots - 1);
}

constexpr std::array<int8_t, kSlots> makeIndex() {
  std::array<int8_t, kSlots> slots{};
  for (auto& s : slots) s = -1;
  for (size_t k = 0; k < kKeywords.size(); ++k) {
    size_t i = keywordHash(kKeywords[k].name);
    while (slots[i] >= 0) i = (i + 1) & (kSlots - 1);
    slots[i] = static_cast<int8_t>(k);
  }
  return slots;
}

constexpr std::array<int8_t, kSlots> kIndex = makeIndex();

// The folded first characters of the keywords: no digit is one of them, so
// a number never reaches the table.
constexpr std::array<bool, 256> kFirstChars = [] {
  std::array<bool, 256> first{};
  for (const Keyword& k : kKeywords) {
    first[static_cast<unsigned char>(foldCase(k.name[0]))] = true;
  }
  return first;
}();

}  // namespace

std::optional<int> findKeyword(std::string_view word) {
  if (word.empty() || word.size() > 13) return std::nullopt;  // no keyword
  if (!kFirstChars[static_cast<unsigned char>(foldCase(word[0]))]) {
    return std::nullopt;
  }
  for (size_t i = keywordHash(word); kIndex[i] >= 0; i = (i + 1) & (kSlots - 1)) {
    if (sameName(word, kKeywords[kIndex[i]].name)) return kIndex[i];
  }
  return std::nullopt;
}

void runKeyword(Compiler& c, int index) {
  if (auto action = kKeywords[index].action) action(c);
}

}  // namespace zarn
