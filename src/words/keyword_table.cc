// The keyword table: each keyword's name, its action and what is said of
// it, in the order of the language.
#include "words/keyword_table.h"

#include <array>

#include "common/letter_case.h"
#include "words/compiler.h"
#include "words/keyword_actions.h"

namespace zarn {

namespace {

constexpr KeywordRow acts(std::string_view name, void (*action)(Compiler&),
                          std::string_view compiles) {
  return {name, action, compiles, {}, std::nullopt, {}};
}
constexpr KeywordRow opens(std::string_view name, void (*action)(Compiler&),
                           std::string_view compiles, Construct kind, std::string_view closedBy) {
  return {name, action, compiles, {}, kind, closedBy};
}
constexpr KeywordRow idle(std::string_view name, std::string_view hint) {
  return {name, nullptr, {}, hint, std::nullopt, {}};
}

constexpr std::string_view kNoSuchWord = "the target has no such word";
constexpr std::string_view kWordAfter = "the word after it is compiled as a word of its own";
constexpr std::string_view kNumberItself = "write the number itself inside the definition";
constexpr std::string_view kCount = "count with FOR ... NEXT";

// The order is the language's: a keyword's index is its place here. Entry
// 31 is a line end, which no word can hold; it keeps its place all the same.
constexpr std::array<KeywordRow, kKeywordCount> kKeywords = {{
    opens("FOR", doFor, "compiles the cell of `>R`, which moves the count to the return stack, and opens a loop that NEXT closes",
          Construct::For, "NEXT"),
    acts("NEXT", doNext, "compiles `drjne` and the address just after its FOR: the loop runs until the count on the return stack has run down"),
    opens("IF", doIf, "compiles `JZ` and a forward address that its ELSE or THEN fills in",
          Construct::If, "THEN"),
    opens("ELSE", doElse, "compiles `JMP` and a forward address that its THEN fills in; its IF jumps to the cell after them",
          Construct::Else, "THEN"),
    acts("THEN", doThen, "compiles nothing: it fills in the forward address of its IF or ELSE"),
    opens("BEGIN", doBegin, "compiles nothing: it marks the start of a loop", Construct::Begin,
          "AGAIN, UNTIL or REPEAT"),
    acts("AGAIN", doAgain, "compiles `JMP` and the address of its BEGIN"),
    acts("UNTIL", doUntil, "compiles `JZ` and the address of its BEGIN"),
    opens("WHILE", doWhile, "compiles `JZ` and a forward address that its REPEAT fills in",
          Construct::While, "REPEAT"),
    acts("REPEAT", doRepeat, "compiles `JMP` and the address of its BEGIN, and fills in the forward address of its WHILE"),
    acts("HEX", doHex, "compiles nothing: the numbers after it are read in base 16"),
    acts("DECIMAL", doDecimal, "compiles nothing: the numbers after it are read in base 10"),
    acts(":", doColon, "starts a colon definition named by the next word; a call of it compiles `CALL` and the address of its first cell"),
    acts(";", doSemicolon, "compiles `RET` and ends the colon definition"),
    idle("CONSTANT", kWordAfter),
    idle("VARIABLE", kWordAfter),
    acts("\\", doLineComment, "a comment up to the end of its piece of the line (79 characters)"),
    acts("(", doParenComment, "a comment up to the next ) of its piece of the line"),
    idle("LOAD", kNoSuchWord),
    idle("CREATE", kWordAfter),
    idle("DOES>", kNoSuchWord),
    idle("'", kWordAfter),
    idle("[", kNoSuchWord),
    idle("]", kNoSuchWord),
    idle("LITERAL", kNumberItself),
    idle(".\"", "the text after it is compiled as words"),
    idle("SEI", kNoSuchWord),
    idle("CLI", kNoSuchWord),
    idle("INT:", kNoSuchWord),
    idle("RTI;", kNoSuchWord),
    idle("BYE", kNoSuchWord),
    idle("\n", kNoSuchWord),
    idle("DO", kCount),
    idle("LOOP", kCount),
    idle("SAVE.TSEG", kNoSuchWord),
    idle("SAVE.HEADERS", kNoSuchWord),
    idle("LOAD>TSEG", kNoSuchWord),
    idle(",", kNumberItself),
    idle("C,", kNumberItself),
    idle("LOAD.S19.FILE", kNoSuchWord),
    idle("RECURSE", "call the definition by its name"),
    idle("ASCII", kWordAfter),
    idle("CONTROL", kWordAfter),
    idle("SEE", kNoSuchWord),
    idle("SHOW", kNoSuchWord),
    idle("STEP", kNoSuchWord),
    idle("\"", kNoSuchWord),
    acts("waitB1", doWaitB1, "compiles `JB1HI` and `JB1LO`, each jumping to itself: waits until input bit 1 has gone low and then high"),
    acts("waitB2", doWaitB2, "compiles `JB2HI` and `JB2LO`, each jumping to itself: waits until input bit 2 has gone low and then high"),
    acts("waitB3", doWaitB3, "compiles `JB3HI` and `JB3LO`, each jumping to itself: waits until input bit 3 has gone low and then high"),
    acts("waitB0", doWaitB0, "compiles `JB0HI` and `JB0LO`, each jumping to itself: waits until input bit 0 has gone low and then high"),
}};

// The keywords by their folded first character, each list in table order
// and ended by -1. No keyword starts with a digit, so a number is turned
// away by one look, and any other word is compared with the few keywords
// that start like it, not all of them.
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
  } else if (c.lookForHazards) {
    Message m = c.report.about(MessageKind::NoEffect);
    m.keyword = kKeywords[index].name;
    m.hint = kKeywords[index].hint;
    c.report.send(m);
  }
}

const KeywordRow& keywordRow(int index) { return kKeywords[index]; }

std::string_view keywordName(int index) { return kKeywords[index].name; }

bool keywordActs(int index) { return kKeywords[index].action != nullptr; }

bool isCommentKeyword(int index) {
  return kKeywords[index].action == doLineComment || kKeywords[index].action == doParenComment;
}

namespace {

constexpr const KeywordRow* opener(Construct kind) {
  for (const KeywordRow& row : kKeywords) {
    if (row.opens == kind) return &row;
  }
  return nullptr;
}

}  // namespace

std::string_view openerName(Construct kind) { return opener(kind)->name; }

std::string_view closerName(Construct kind) { return opener(kind)->closedBy; }

}  // namespace zarn
