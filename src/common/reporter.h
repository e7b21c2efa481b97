// Messages about the source, each at its place. The reader says where each
// piece starts in its file and which word is being compiled; every part of
// the compiler that meets a problem with that word reports it here, and
// the place is worked out only then.
#pragma once

#include <string_view>

#include "common/line_count.h"
#include "common/messages.h"

namespace zarn {

class Reporter {
 public:
  explicit Reporter(Messages& out) : out_(out) {}

  Messages& out() { return out_; }

  // A new piece of the source, whose first byte stands at start.
  void startPiece(std::string_view piece, Position start) {
    piece_ = piece.data();
    pieceStart_ = start;
    word_ = {};
  }
  // The word being compiled: a view into the current piece.
  void setWord(std::string_view word) { word_ = word; }
  // The source has been read to its end, which stands at end.
  void endSource(Position end) {
    pieceStart_ = end;
    word_ = {};
  }

  // The word being compiled; empty at the end of the source.
  std::string_view word() const { return word_; }
  // Where the current word stands, or the end of the source after it.
  Position wordAt() const { return word_.empty() ? pieceStart_ : placeOf(word_); }
  // Where a word of the current piece stands.
  Position placeOf(std::string_view wordInPiece) const {
    return advanceInLine(pieceStart_, {piece_, static_cast<size_t>(wordInPiece.data() - piece_)});
  }
  // A message about the current word, or, where there is none, about the
  // end of the source; the caller may add to it before it is sent.
  Message about(MessageKind kind) const {
    return Message(kind, MessageFile::Source, wordAt(), word_);
  }
  void send(const Message& m) { out_.report(m); }
  // The same, sent at once. keyword: the keyword as the table spells it.
  void report(MessageKind kind, std::string_view keyword = {}) {
    Message m = about(kind);
    m.keyword = keyword;
    out_.report(m);
  }
  // A message about no word of the source: the run's own, or the header's.
  void report(MessageKind kind, MessageFile file, Position at) {
    out_.report(Message(kind, file, at));
  }

 private:
  Messages& out_;
  const char* piece_ = nullptr;
  Position pieceStart_;
  std::string_view word_;
};

}  // namespace zarn
