// The language server's reading of a program checked against itself and
// against zarn-check: the guard of the tests and the fuzzer on the
// compile's notes.
#pragma once

#include <string>
#include <string_view>

namespace zarn::lsp {

// What does not hold of the reading of source under header; empty when
// all does: each word lies in the source, after the one before it, bound
// to an entry of the table that its kind names; each definition's name is
// where the source spells it; each diagnostic's word lies in the source;
// and the words found unknown are those of zarn-check's "unknown word"
// errors.
std::string readingFault(std::string_view header, std::string_view source);

}  // namespace zarn::lsp
