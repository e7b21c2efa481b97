// The source is read in pieces of at most 79 characters of one line; each
// piece is echoed as read and its words are interpreted in turn.
#include "front/compiler.h"

namespace zarn {

namespace {
constexpr size_t kPieceChars = 79;
}

void compileSource(Compiler& c, TextReader& source) {
  while (auto piece = source.readPiece(kPieceChars)) {
    // A byte 0 ends the text of its piece: the rest is neither echoed nor
    // interpreted.
    std::string_view text = piece->substr(0, piece->find('\0'));
    c.console.write(text);
    c.cursor.reset(text);
    while (auto word = c.cursor.nextWord()) {
      interpretWord(c, *word);
      if (c.badWord) pauseForKey(c);
    }
  }
  c.console.framed(c.image.overflowed() ? "No .rom file created"
                                        : "Created .rom file ");
}

void pauseForKey(Compiler& c) {
  c.console.write("\n");
  c.console.flush();
  c.console.write("Press any key to continue ");
  c.console.flush();
  c.keyboard.waitKey();
}

}  // namespace zarn
