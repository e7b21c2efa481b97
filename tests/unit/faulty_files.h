// Files as a failing disk or network gives them, for whole compiles in
// memory.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace zarn {

// One file's reads fail after its first bytes, or the ROM takes every byte
// and fails its close.
class FaultyFiles : public MemoryFileSystem {
 public:
  std::string failingFile;  // reads of this file fail after goodBytes
  size_t goodBytes = 0;
  int wholeReadings = 0;    // of failingFile before those that fail
  bool romCloseFails = false;

  std::unique_ptr<ByteSource> openRead(const std::string& name) override {
    if (name != failingFile || wholeReadings-- > 0) return MemoryFileSystem::openRead(name);
    return std::make_unique<FailingSource>(files.at(name).substr(0, goodBytes));
  }
  std::unique_ptr<ByteSink> create(const std::string& name) override {
    if (!romCloseFails) return MemoryFileSystem::create(name);
    files[name].clear();
    return std::make_unique<FailingCloseSink>(files[name]);
  }

 private:
  class FailingSource : public MemorySource {
   public:
    using MemorySource::MemorySource;
    size_t read(char* buf, size_t n) override {
      size_t got = MemorySource::read(buf, n);
      failed_ = got == 0;
      return got;
    }
    bool failed() const override { return failed_; }

   private:
    bool failed_ = false;
  };

  class FailingCloseSink : public MemorySink {
   public:
    using MemorySink::MemorySink;
    bool close() override { return false; }
  };
};

}  // namespace zarn
