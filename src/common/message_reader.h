// The framing of the Language Server Protocol and of the Debug Adapter
// Protocol on a byte stream: a header of lines ending in CR LF, one of them
// Content-Length, an empty line, and that many bytes of JSON.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace zarn {

// Fills up to size bytes at data; 0 at the end of the input.
using ReadBytes = std::function<size_t(char* data, size_t size)>;

struct Frame {
  std::string body;     // the JSON text; empty when the frame was refused
  std::string problem;  // why the frame was refused, when it was
};

// Finds a line "Content-Length: N" in bytes given piece by piece. No JSON
// text holds one: outside a string the name is no JSON, and inside one a
// line end must be written \n. So such a line inside a body shows that the
// body's length was announced too long, and where the next message begins.
class LengthLineFinder {
 public:
  // The index just past the line end of such a line that ends within
  // data[0, size); npos when none ends there. A line may begin in an
  // earlier piece.
  size_t find(const char* data, size_t size);
  // The bytes of the line found, its line end included.
  size_t lineLength() const { return length_; }

  // Longer lines are not looked for: a client writes a few dozen bytes.
  static constexpr size_t kMaxLine = 64;

 private:
  bool step(char c);
  void restart(char c);

  enum class Phase { Name, BeforeValue, Value, AfterValue, LineFeed };
  Phase phase_ = Phase::Name;
  size_t length_ = 0;  // bytes of the line so far
};

class MessageReader {
 public:
  // Bodies larger than maxBody are read past and refused; a body takes
  // memory as its bytes arrive, not as its header announces them. program
  // names the reader in the refusal.
  MessageReader(ReadBytes read, size_t maxBody, std::string program)
      : read_(std::move(read)), maxBody_(maxBody), program_(std::move(program)) {}

  // The next frame; none at the end of the input. A frame that is not
  // framed right is refused, and reading goes on at the next header: a
  // header without a usable Content-Length is refused at its empty line,
  // a Content-Length inside a line starts a header there (the bytes before
  // it are what a length announced too short left over), and a body cut
  // short by a Content-Length line is refused where that line begins.
  std::optional<Frame> next();
  // Bytes of the input are read and not yet taken: the next frame may be
  // here already, though the input has nothing more to read.
  bool buffered() const { return pos_ < in_.size(); }

 private:
  enum class BodyEnd { Whole, AtHeader, AtInputEnd };
  bool fill();
  bool readHeaderLine(std::string& line);
  BodyEnd readBody(size_t length, std::string* body);

  ReadBytes read_;
  size_t maxBody_;
  std::string program_;
  // The input read and not yet taken starts at pos_; the last bytes
  // taken before it stay, so that a line found at a body's end can be
  // read again as a header.
  std::string in_;
  size_t pos_ = 0;
};

// The frame around a JSON text, as written to the client.
std::string frameMessage(const std::string& body);

}  // namespace zarn
