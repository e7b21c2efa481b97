#include "image/header_file.h"

#include <string>

#include "common/characters.h"
#include "common/line_count.h"

namespace zarn {

namespace {

// Reads tokens and counts where the reading stands.
class TokenReader {
 public:
  explicit TokenReader(TextReader& in) : in_(in) {}

  // The next token into token; false at the end of the file.
  bool next(std::string& token) {
    token.clear();
    int c = get();
    while (c >= 0 && isHeaderSeparator(static_cast<char>(c))) c = get();
    start_ = {at_.line, at_.column - 1};
    while (c >= 0 && !isHeaderSeparator(static_cast<char>(c))) {
      token += static_cast<char>(c);
      c = get();
    }
    return !token.empty();
  }
  Position position() const { return at_; }
  // Where the last token starts.
  Position start() const { return start_; }

 private:
  int get() {
    int c = in_.get();
    if (c >= 0) at_ = stepOver(at_, static_cast<char>(c));
    return c;
  }

  TextReader& in_;
  Position at_;
  Position start_;
};

}  // namespace

HeaderRead loadHeader(Dictionary& dictionary, TextReader& header,
                      std::vector<HeaderPair>* pairs) {
  TokenReader tokens(header);
  HeaderRead read{false, {}, std::nullopt};
  std::string name;
  std::string text;
  while (tokens.next(name)) {
    // Only this exact spelling ends the header; end and End are names.
    if (name == "END") {
      read.ended = true;
      break;
    }
    Position nameAt = tokens.start();
    if (!tokens.next(text)) break;  // a name without a text
    dictionary.add(name, text, 0);
    if (pairs) pairs->push_back({name, text, nameAt});
    if (sameName(name, "main")) read.mainAt = nameAt;
  }
  read.end = tokens.position();
  return read;
}

}  // namespace zarn
