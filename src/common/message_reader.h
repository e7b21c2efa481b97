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

class MessageReader {
 public:
  // Bodies larger than maxBody are read past and refused, so a message of
  // any size costs no more memory than maxBody; program names the reader in
  // the refusal.
  MessageReader(ReadBytes read, size_t maxBody, std::string program)
      : read_(std::move(read)), maxBody_(maxBody), program_(std::move(program)) {}

  // The next frame; none at the end of the input. A header without a
  // usable Content-Length is refused and reading goes on after its empty
  // line; an input that ends inside a frame ends the reading.
  std::optional<Frame> next();
  // Bytes of the input are read and not yet taken: the next frame may be
  // here already, though the input has nothing more to read.
  bool buffered() const { return pos_ < end_; }

 private:
  bool fill();
  int get();
  bool readHeaderLine(std::string& line);
  bool readBody(size_t length, std::string& body);
  bool skip(size_t length);

  ReadBytes read_;
  size_t maxBody_;
  std::string program_;
  char buf_[65536];
  size_t pos_ = 0;
  size_t end_ = 0;
};

// The frame around a JSON text, as written to the client.
std::string frameMessage(const std::string& body);

}  // namespace zarn
