#include "common/message_reader.h"

#include <algorithm>
#include <cstring>

namespace zarn {

namespace {

// A header line is a few dozen bytes; one far longer is not a header.
constexpr size_t kMaxHeaderLine = 4096;

bool startsWithName(const std::string& line, const char* name) {
  size_t n = std::strlen(name);
  if (line.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = line[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != name[i]) return false;
  }
  return true;
}

// The value of "Content-Length: N"; none for any other line or a value
// that is not a plain decimal number below 2^48.
std::optional<size_t> contentLength(const std::string& line) {
  if (!startsWithName(line, "content-length:")) return std::nullopt;
  size_t i = std::strlen("content-length:");
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  size_t start = i;
  uint64_t value = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    value = value * 10 + static_cast<uint64_t>(line[i] - '0');
    if (value >= (uint64_t{1} << 48)) return std::nullopt;
    ++i;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == start || i != line.size()) return std::nullopt;
  return static_cast<size_t>(value);
}

}  // namespace

bool MessageReader::fill() {
  end_ = read_(buf_, sizeof buf_);
  pos_ = 0;
  return end_ > 0;
}

int MessageReader::get() {
  if (pos_ == end_ && !fill()) return -1;
  return static_cast<unsigned char>(buf_[pos_++]);
}

// A line up to CR LF (a lone LF is taken as well); false at the end of
// the input. A line beyond kMaxHeaderLine keeps only its start.
bool MessageReader::readHeaderLine(std::string& line) {
  line.clear();
  for (int c = get(); c >= 0; c = get()) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    if (line.size() < kMaxHeaderLine) line += static_cast<char>(c);
  }
  return false;
}

bool MessageReader::readBody(size_t length, std::string& body) {
  body.resize(length);
  size_t got = 0;
  while (got < length) {
    // A large body goes straight into place, not through the buffer.
    if (pos_ == end_ && length - got >= sizeof buf_) {
      size_t n = read_(body.data() + got, length - got);
      if (n == 0) return false;
      got += n;
      continue;
    }
    if (pos_ == end_ && !fill()) return false;
    size_t n = std::min(length - got, end_ - pos_);
    std::memcpy(body.data() + got, buf_ + pos_, n);
    pos_ += n;
    got += n;
  }
  return true;
}

bool MessageReader::skip(size_t length) {
  while (length > 0) {
    if (pos_ == end_ && !fill()) return false;
    size_t n = std::min(length, end_ - pos_);
    pos_ += n;
    length -= n;
  }
  return true;
}

std::optional<Frame> MessageReader::next() {
  std::string line;
  // Blank lines between frames are no header.
  do {
    if (!readHeaderLine(line)) return std::nullopt;
  } while (line.empty());
  std::optional<size_t> length;
  bool badLength = false;
  while (!line.empty()) {
    if (startsWithName(line, "content-length:")) {
      length = contentLength(line);
      badLength = !length;
    }
    if (!readHeaderLine(line)) return std::nullopt;
  }
  Frame frame;
  if (badLength || !length) {
    frame.problem = "a message header without a valid Content-Length";
    return frame;
  }
  if (*length > maxBody_) {
    if (!skip(*length)) return std::nullopt;
    frame.problem = "a message of " + std::to_string(*length) +
                    " bytes, more than the " + std::to_string(maxBody_) + " that " + program_ + " reads";
    return frame;
  }
  if (!readBody(*length, frame.body)) return std::nullopt;
  return frame;
}

std::string frameMessage(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace zarn
