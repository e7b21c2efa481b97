// The separators of the three kinds of text zarn reads. They differ on
// purpose: a source word ends only at a blank, tab or line end, so a CR, FF
// or VT inside it belongs to the word; the header and a number's leading
// white space take those three as blanks too.
#pragma once

namespace zarn {

// Between the words of a source line. Most bytes of a word lie above the
// blank, so the first comparison settles most calls.
constexpr bool isWordSeparator(char c) {
  return static_cast<unsigned char>(c) <= ' ' &&
         (c == ' ' || c == '\t' || c == '\n');
}

// White space that a number may start with.
constexpr bool isNumberSpace(char c) {
  return isWordSeparator(c) || c == '\v' || c == '\f' || c == '\r';
}

// Between the tokens of the header file; a byte 0, which can only be junk
// in a text file, separates too.
constexpr bool isHeaderSeparator(char c) { return isNumberSpace(c) || c == 0; }

}  // namespace zarn
