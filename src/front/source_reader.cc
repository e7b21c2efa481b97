// The source is read in pieces of at most 79 characters of one line; each
// piece is echoed as read and its words are interpreted in turn.
#include <string>

#include "common/characters.h"
#include "common/limits.h"
#include "common/line_count.h"
#include "front/compile.h"

namespace zarn {

namespace {

// A byte 0 ends the text of its piece: the rest is neither echoed nor
// interpreted.
std::string_view textOf(Compiler& c, std::string_view piece) {
  size_t nul = piece.find('\0');
  if (nul == std::string_view::npos) return piece;
  // The bytes after it, up to the line end, are lost; say so when there are any.
  size_t lost = piece.size() - nul - 1 - (c.pieceEndsLine ? 1 : 0);
  if (c.lookForHazards && lost > 0) {
    Message m{MessageKind::CutByNul, MessageFile::Source, c.report.placeOf(piece.substr(nul)),
              piece.substr(nul, 1)};
    m.byteCountAfter = static_cast<uint32_t>(lost);
    c.report.send(m);
  }
  return piece.substr(0, nul);
}

// The text before the first byte 0 of a piece: all that is ever read of it.
std::string_view beforeNul(std::string_view piece) { return piece.substr(0, piece.find('\0')); }

// The last word of a piece that fills its 79 characters, when the line goes
// on right after it: the next piece may begin with the rest of that word.
// Only a word that the cursor took can be cut: the text of a comment that
// runs to the edge is none, nor is the text before a ')' that ended one.
// Most pieces end at their line's end, and keep no word.
void cutWordAt(std::string_view piece, std::string_view lastWord, Position start,
               std::string* word, Position* at) {
  word->clear();
  if (piece.size() < kPieceChars || isWordSeparator(piece.back())) return;
  if (lastWord.data() + lastWord.size() != piece.data() + piece.size()) return;
  *at = advanceInLine(start, piece.substr(0, piece.size() - lastWord.size()));
  word->assign(lastWord);
}

// A word cut in two says all there is to say about the comment keyword
// that was its head.
void warnSplitWord(Compiler& c, const std::string& head, Position at,
                   std::string_view text) {
  size_t end = 0;
  while (end < text.size() && !isWordSeparator(text[end])) ++end;
  if (end == 0) return;
  Message m{MessageKind::SplitWord, MessageFile::Source, at, head};
  m.rest = text.substr(0, end);
  c.report.send(m);
  c.commentCut = false;
  c.parenCut.reset();
}

// The comment keyword that a word is, unless a definition hides it.
std::optional<int> commentKeyword(Compiler& c, std::string_view word) {
  auto keyword = c.dictionary.find(word) ? std::nullopt : findKeyword(word);
  if (keyword && isCommentKeyword(*keyword)) return keyword;
  return std::nullopt;
}

// Whether text holds a ) with a word after it that is no comment, which
// the ( comment that the edge cut, ended by that ), would have left to be
// compiled.
bool compiledAfterParen(Compiler& c, std::string_view text) {
  size_t close = text.find(')');
  if (close == std::string_view::npos) return false;
  WordCursor after;
  after.reset(text.substr(close + 1));
  while (auto word = after.nextWord()) {
    auto keyword = commentKeyword(c, *word);
    if (!keyword) return true;
    if (keywordName(*keyword) == "\\") return false;
    after.textUpToParen();
  }
  return false;
}

// The first word after a comment cut at the edge of its piece, on the rest
// of its line. After a ( comment, a word that compiles is what the cut
// changes; blanks or a comment there change nothing. A ( comment there
// ends at the ) where the cut one would have, unless it skips that ) at
// its start, and a \ comment skips what would have followed that ).
// After a \ comment, a comment compiles nothing either: a \ ends the run
// of comments (and may start a new one), and the word after a ( comment
// is the one compiled.
[[gnu::noinline, gnu::cold]] void warnAfterCut(Compiler& c, std::string_view word) {
  auto keyword = commentKeyword(c, word);
  bool comment = keyword.has_value();
  if (c.parenCut) {
    bool changes = !comment;
    std::string_view rest = c.cursor.rest();
    if (comment && (keywordName(*keyword) == "\\" || rest.starts_with(')'))) {
      changes = compiledAfterParen(c, rest);
    }
    if (changes) {
      Message m{MessageKind::ParenCut, MessageFile::Source, *c.parenCut, "("};
      c.report.send(m);
    }
    c.parenCut.reset();
  }
  if (!c.commentCut) return;
  if (comment) {
    if (keywordName(*keyword) == "\\") c.commentCut = false;
    return;
  }
  c.report.setWord(word);
  c.report.report(MessageKind::CommentCut);
  c.commentCut = false;
}

// What the hazards keep of a piece once its words are done.
void notePiece(Compiler& c, std::string_view piece, std::string_view text, Position at,
               std::string* cutWord, Position* cutAt) {
  if (c.pieceEndsLine) {
    c.commentCut = false;
    c.parenCut.reset();
  }
  if (text.size() == piece.size()) {
    cutWordAt(text, c.cursor.lastWord(), at, cutWord, cutAt);
  } else {
    cutWord->clear();
  }
}

template <bool kNotes>
Position readAndCompile(Compiler& c, TextReader& source) {
  Position at;
  std::string cutWord;  // the head of a word cut at the end of the last piece
  Position cutAt;
  while (auto piece = source.readPiece(kPieceChars)) {
    c.report.startPiece(*piece, at);
    c.pieceEndsLine = piece->back() == '\n';
    if (!cutWord.empty()) warnSplitWord(c, cutWord, cutAt, beforeNul(*piece));
    std::string_view text = textOf(c, *piece);
    c.report.out().echo(text);
    c.cursor.reset(text);
    while (auto word = c.cursor.nextWord()) {
      if (c.commentCut || c.parenCut) warnAfterCut(c, *word);
      interpretWord<kNotes>(c, *word);
      if (c.badWord) pauseForKey(c);
    }
    if (c.lookForHazards) notePiece(c, *piece, text, at, &cutWord, &cutAt);
    at = advanceInLine(at, *piece);
  }
  c.report.endSource(at);
  return at;
}

}  // namespace

Position compileSource(Compiler& c, TextReader& source) { return readAndCompile<false>(c, source); }

// The notes tell a dictionary entry by the header's pair it stands for,
// which the record learns once the header is read.
Position compileSourceNoted(Compiler& c, TextReader& source) {
  c.listing->notePairs(c.dictionary);
  return readAndCompile<true>(c, source);
}

void pauseForKey(Compiler& c) {
  c.report.report(MessageKind::Prompt, MessageFile::None, {});
  c.keyboard.waitKey();
}

}  // namespace zarn
