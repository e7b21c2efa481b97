// Raw byte sources and sinks: the edge between the compiler and the host's
// files, pipes and memory. Everything above this layer sees bytes only.
#pragma once

#include <cstddef>
#include <string>

namespace zarn {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes into buf; 0 means end of input or a read error,
  // which failed() then tells apart.
  virtual size_t read(char* buf, size_t n) = 0;
  // A read has failed: the input ended before its end.
  virtual bool failed() const { return false; }
  // Why it failed, in the host's words ("Input/output error").
  virtual std::string reason() const { return "read error"; }
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all n bytes; false when any of them could not be written.
  virtual bool write(const char* data, size_t n) = 0;
  // Pushes buffered bytes to the device; false on failure.
  virtual bool flush() { return true; }
  // Flushes and releases the device; false when anything written was lost.
  virtual bool close() { return flush(); }
  // Why a write or the close failed, in the host's words ("No space left
  // on device").
  virtual std::string reason() const { return "write error"; }
};

// A source over bytes held in memory (tests, fuzzing).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t read(char* buf, size_t n) override;

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// A sink that appends to a string owned by the caller.
class MemorySink : public ByteSink {
 public:
  explicit MemorySink(std::string& out) : out_(out) {}
  bool write(const char* data, size_t n) override {
    out_.append(data, n);
    return true;
  }

 private:
  std::string& out_;
};

}  // namespace zarn
