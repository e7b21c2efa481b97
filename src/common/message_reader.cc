#include "common/message_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zarn {

namespace {

constexpr std::string_view kName = "content-length:";
// What one read asks for.
constexpr size_t kChunk = 65536;
// A header line is a few dozen bytes; of a far longer one only the end is
// kept, where a header may begin after the rest of a body.
constexpr size_t kMaxHeaderLine = 4096;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the name Content-Length: stands in line, in any case; npos if not.
size_t findName(std::string_view line) {
  for (size_t colon = line.find(':'); colon != std::string_view::npos;
       colon = line.find(':', colon + 1)) {
    if (colon + 1 < kName.size()) continue;
    size_t start = colon + 1 - kName.size();
    size_t k = 0;
    while (k < kName.size() && lower(line[start + k]) == kName[k]) ++k;
    if (k == kName.size()) return start;
  }
  return std::string_view::npos;
}

// The value of "Content-Length: N" at the start of line; none for a value
// that is not a plain decimal number below 2^48, with blanks around it.
std::optional<size_t> contentLength(std::string_view line) {
  size_t i = kName.size();
  while (i < line.size() && isBlank(line[i])) ++i;
  size_t start = i;
  uint64_t value = 0;
  while (i < line.size() && isDigit(line[i])) {
    value = value * 10 + static_cast<uint64_t>(line[i] - '0');
    if (value >= (uint64_t{1} << 48)) return std::nullopt;
    ++i;
  }
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i == start || i != line.size()) return std::nullopt;
  return static_cast<size_t>(value);
}

// Appends data to a body of the given length, its room growing by halves
// of what it holds and never past the length.
void appendToBody(std::string& body, const char* data, size_t size, size_t length) {
  if (body.size() + size > body.capacity()) {
    std::string larger;
    larger.reserve(std::min(length, std::max(body.size() + size, 2 * body.capacity())));
    larger.append(body);
    body.swap(larger);
  }
  body.append(data, size);
}

}  // namespace

// Steps through "content-length:", blanks, digits, blanks and LF or
// CR LF; a byte that does not fit starts the search again, at itself
// (the name's first letter appears in it only once).
bool LengthLineFinder::step(char c) {
  if (++length_ > kMaxLine) {
    restart(c);
    return false;
  }
  switch (phase_) {
    case Phase::Name:
      if (lower(c) != kName[length_ - 1]) break;
      if (length_ == kName.size()) phase_ = Phase::BeforeValue;
      return false;
    case Phase::BeforeValue:
      if (isBlank(c)) return false;
      if (!isDigit(c)) break;
      phase_ = Phase::Value;
      return false;
    case Phase::Value:
    case Phase::AfterValue:
      if (phase_ == Phase::Value && isDigit(c)) return false;
      if (c == '\n') return true;
      if (c == '\r') {
        phase_ = Phase::LineFeed;
      } else if (isBlank(c)) {
        phase_ = Phase::AfterValue;
      } else {
        break;
      }
      return false;
    case Phase::LineFeed:
      if (c == '\n') return true;
      break;
  }
  restart(c);
  return false;
}

void LengthLineFinder::restart(char c) {
  phase_ = Phase::Name;
  length_ = lower(c) == kName[0] ? 1 : 0;
}

size_t LengthLineFinder::find(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    // Most bytes start no line and are in none: the quick way past them.
    if (length_ == 0 && lower(data[i]) != kName[0]) continue;
    if (step(data[i])) return i + 1;
  }
  return std::string_view::npos;
}

bool MessageReader::fill() {
  size_t keep = std::min(pos_, LengthLineFinder::kMaxLine);
  in_.erase(0, pos_ - keep);
  pos_ = keep;
  size_t old = in_.size();
  in_.resize(old + kChunk);
  size_t n = read_(in_.data() + old, kChunk);
  in_.resize(old + n);
  return n > 0;
}

// A line up to CR LF (a lone LF is taken as well); false at the end of
// the input.
bool MessageReader::readHeaderLine(std::string& line) {
  line.clear();
  for (;;) {
    if (pos_ == in_.size() && !fill()) return false;
    const char* start = in_.data() + pos_;
    size_t avail = in_.size() - pos_;
    const void* lf = std::memchr(start, '\n', avail);
    size_t n = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : avail;
    line.append(start, n);
    if (line.size() > 2 * kMaxHeaderLine) line.erase(0, line.size() - kMaxHeaderLine);
    pos_ += n;
    if (lf) {
      ++pos_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > kMaxHeaderLine) line.erase(0, line.size() - kMaxHeaderLine);
      return true;
    }
  }
}

// Takes up to length bytes, into *body unless it is null, and stops before
// a Content-Length line among them.
MessageReader::BodyEnd MessageReader::readBody(size_t length, std::string* body) {
  LengthLineFinder finder;
  size_t got = 0;
  while (got < length) {
    if (pos_ == in_.size() && !fill()) return BodyEnd::AtInputEnd;
    size_t n = std::min(length - got, in_.size() - pos_);
    size_t end = finder.find(in_.data() + pos_, n);
    if (end != std::string_view::npos) {
      // The line began at most kMaxLine bytes back, which fill keeps.
      size_t lineStart = pos_ + end - finder.lineLength();
      if (body) {
        if (lineStart >= pos_) {
          appendToBody(*body, in_.data() + pos_, lineStart - pos_, length);
        } else {
          body->resize(body->size() - (pos_ - lineStart));
        }
      }
      pos_ = lineStart;
      return BodyEnd::AtHeader;
    }
    if (body) appendToBody(*body, in_.data() + pos_, n, length);
    pos_ += n;
    got += n;
  }
  return BodyEnd::Whole;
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
    if (size_t at = findName(line); at != std::string_view::npos) {
      length = contentLength(std::string_view(line).substr(at));
      badLength = !length;
    }
    if (!readHeaderLine(line)) return std::nullopt;
  }
  Frame frame;
  if (badLength || !length) {
    frame.problem = "a message header without a valid Content-Length";
    return frame;
  }
  bool tooLarge = *length > maxBody_;
  BodyEnd end = readBody(*length, tooLarge ? nullptr : &frame.body);
  if (end == BodyEnd::AtInputEnd) return std::nullopt;
  if (tooLarge) {
    frame.problem = "a message of " + std::to_string(*length) + " bytes, more than the " +
                    std::to_string(maxBody_) + " that " + program_ + " reads";
  } else if (end == BodyEnd::AtHeader) {
    frame.problem = "a message of " + std::to_string(*length) + " bytes, with the next " +
                    "message's header after " + std::to_string(frame.body.size()) + " of them";
  }
  if (!frame.problem.empty()) frame.body.clear();
  return frame;
}

std::string frameMessage(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace zarn
