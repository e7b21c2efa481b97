// The semantic tokens' legend: the types and modifiers that initialize
// announces, in the order whose indices the tokens carry.
#pragma once

namespace zarn::lsp {

enum TokenType : int { kTokenFunction, kTokenMacro, kTokenKeyword, kTokenNumber, kTokenComment };
inline constexpr const char* kTokenTypeNames[] = {"function", "macro", "keyword", "number",
                                                  "comment"};
static_assert(sizeof kTokenTypeNames / sizeof *kTokenTypeNames == kTokenComment + 1);

// Modifiers are bits: bit k is the legend's modifier k.
enum TokenModifier : int { kModifierDeclaration = 1 << 0 };
inline constexpr const char* kTokenModifierNames[] = {"declaration"};

}  // namespace zarn::lsp
