// The keyword table: every fact about a keyword is a column of its row, so
// that the compile, zarn-check's warnings and the language server's hover
// and completion cannot drift apart.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "image/control_stack.h"

namespace zarn {

struct Compiler;

// The keywords the compiler itself acts on, in the language's fixed order.
inline constexpr int kKeywordCount = 51;

struct KeywordRow {
  std::string_view name;      // as the language spells it
  void (*action)(Compiler&);  // null: accepted, compiles nothing
  // For a keyword that acts: what it compiles, in markdown, after
  // "`NAME`: keyword, ". Empty for one that compiles nothing.
  std::string_view compiles;
  // For a keyword that compiles nothing: what it would do elsewhere, and
  // what to write here instead. Empty for one that acts.
  std::string_view hint;
  // The construct it opens, and the words that should close that one.
  std::optional<Construct> opens;
  std::string_view closedBy;
};

// Row index (0 to kKeywordCount - 1).
const KeywordRow& keywordRow(int index);

// The index of the keyword that word names in any letter case, and the
// running of its action.
std::optional<int> findKeyword(std::string_view word);
void runKeyword(Compiler& c, int index);
std::string_view keywordName(int index);
// Whether the keyword does anything at all, and whether it is a comment.
bool keywordActs(int index);
bool isCommentKeyword(int index);

// The keyword that opens a construct, and the ones that should close it,
// from the rows that open it.
std::string_view openerName(Construct kind);
std::string_view closerName(Construct kind);

}  // namespace zarn
