// The source is read in pieces of at most 79 characters of one line; each
// piece is echoed as read and its words are interpreted in turn.
#include "common/limits.h"
#include "front/compiler.h"

namespace zarn {

namespace {

// Where the next piece starts: a piece that ends a line moves to the start
// of the next one, any other piece along its line.
Position after(Position start, std::string_view piece) {
  if (!piece.empty() && piece.back() == '\n') return {start.line + 1, 1};
  return {start.line, start.column + static_cast<uint32_t>(piece.size())};
}

}  // namespace

Position compileSource(Compiler& c, TextReader& source) {
  Position at;
  while (auto piece = source.readPiece(kPieceChars)) {
    // A byte 0 ends the text of its piece: the rest is neither echoed nor
    // interpreted.
    std::string_view text = piece->substr(0, piece->find('\0'));
    c.report.out().echo(text);
    c.report.startPiece(*piece, at);
    c.cursor.reset(text);
    while (auto word = c.cursor.nextWord()) {
      interpretWord(c, *word);
      if (c.badWord) pauseForKey(c);
    }
    at = after(at, *piece);
  }
  c.report.endSource(at);
  return at;
}

void pauseForKey(Compiler& c) {
  c.report.report(MessageKind::Prompt, MessageFile::None, {});
  c.keyboard.waitKey();
}

}  // namespace zarn
