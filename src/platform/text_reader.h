// Text-mode reading done by our own code, identical on every host: the file
// is read as raw bytes, CR LF becomes LF, and a byte 26 (Ctrl-Z) ends the
// text. A lone CR stays a CR.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/byte_stream.h"

namespace zarn {

class TextReader {
 public:
  explicit TextReader(ByteSource& source);

  // The next piece of a line: up to maxChars characters, ending after the
  // LF when the LF is among them. None at the end of the text. The view
  // stays valid until the next call on this reader.
  std::optional<std::string_view> readPiece(size_t maxChars);

  // The text read ahead and not yet taken: at least minChars of it unless
  // the text ends first, empty at its end. For a caller that cuts many
  // pieces at once; take(n) takes the first n bytes of it. The view stays
  // valid until the next call on this reader other than take.
  std::string_view buffered(size_t minChars);
  void take(size_t n) { pos_ += n; }

  // A read of the file failed: the text ended there, not at its end. Known
  // once the reader has met that end, and still after the source is gone.
  bool failed() const { return failed_; }

  // The next character (0 to 255), or -1 at the end of the text.
  int get() {
    // A read can translate to nothing (a lone CR held back, a Ctrl-Z at
    // its start): read on until a character comes or the text ends.
    while (pos_ == end_) {
      if (!fill()) return -1;
    }
    return static_cast<unsigned char>(buf_[pos_++]);
  }

 private:
  bool fill();
  size_t translate(size_t from, size_t to, size_t out);

  ByteSource& source_;
  // Never cleared: only what a read puts in is ever looked at, so a short
  // file touches no more memory than it needs.
  std::unique_ptr<char[]> buf_;
  size_t capacity_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool pendingCR_ = false;  // a CR at the end of a read, not yet judged
  bool ended_ = false;      // raw end of input or Ctrl-Z met
  bool failed_ = false;     // that end was a read error
};

}  // namespace zarn
