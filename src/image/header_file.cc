// The header file: whitespace-separated pairs of a primitive's name and the
// VHDL text that stands in a ROM word for it, ended by the name END.
#include "image/dictionary.h"

namespace zarn {

namespace {

// Blank, tab, LF, VT, FF and CR separate tokens; so does a byte 0, which
// can only be junk in a text file.
bool isSeparator(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r' || c == 0;
}

// The next token into token; false at the end of the file.
bool readToken(TextReader& in, std::string& token) {
  token.clear();
  int c = in.get();
  while (c >= 0 && isSeparator(c)) c = in.get();
  while (c >= 0 && !isSeparator(c)) {
    token += static_cast<char>(c);
    c = in.get();
  }
  return !token.empty();
}

}  // namespace

bool loadHeader(Dictionary& dictionary, TextReader& header) {
  std::string name;
  std::string text;
  while (readToken(header, name)) {
    // Only this exact spelling ends the header; end and End are names.
    if (name == "END") return true;
    if (!readToken(header, text)) return false;  // a name without a text
    dictionary.add(name, text, 0);
  }
  return false;
}

}  // namespace zarn
