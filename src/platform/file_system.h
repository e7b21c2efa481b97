// Files by name, relative to the current directory. The run sequence opens
// everything through this interface, so a test or a fuzzer can hand it
// files held in memory.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/byte_stream.h"

namespace zarn {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // None when the file cannot be opened for reading (missing, a directory,
  // no permission).
  virtual std::unique_ptr<ByteSource> openRead(const std::string& name) = 0;
  // Creates the file, or empties it if it exists; none on failure.
  virtual std::unique_ptr<ByteSink> create(const std::string& name) = 0;
  // Removes a regular file of that name; anything else is left alone.
  virtual void removeFile(const std::string& name) = 0;
};

// The host's files, opened in binary; text mode is our own (TextReader,
// RomSink).
class HostFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openRead(const std::string& name) override;
  std::unique_ptr<ByteSink> create(const std::string& name) override;
  void removeFile(const std::string& name) override;
};

// Files held in memory, by name.
class MemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openRead(const std::string& name) override;
  std::unique_ptr<ByteSink> create(const std::string& name) override;
  void removeFile(const std::string& name) override { files.erase(name); }

  std::map<std::string, std::string> files;
};

}  // namespace zarn
