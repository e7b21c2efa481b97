// Files by name, relative to the current directory. The run sequence opens
// everything through this interface, so a test or a fuzzer can hand it
// files held in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_stream.h"

namespace zarn {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // None when the file cannot be opened for reading (missing, a directory,
  // no permission).
  virtual std::unique_ptr<ByteSource> openRead(const std::string& name) = 0;
  // Creates the file, or empties it if it exists; none on failure. Closing
  // the sink cuts a regular file to the bytes written through it.
  virtual std::unique_ptr<ByteSink> create(const std::string& name) = 0;
  // Removes a regular file of that name, or cuts it to 0 bytes where it
  // cannot be removed; anything else is left alone.
  virtual void removeFile(const std::string& name) = 0;
};

// Which file a name leads to, however it is spelt and through whatever
// links: the device (volume) and the file's number on it.
struct FileId {
  uint64_t device = 0;
  uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};

// The host's files, opened in binary; text mode is our own (TextReader,
// RomSink). A file opened for reading is never created over: a ROM path
// that leads to the source or the header fails to open, untouched.
class HostFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openRead(const std::string& name) override;
  std::unique_ptr<ByteSink> create(const std::string& name) override;
  void removeFile(const std::string& name) override;

 private:
  bool isRead(const FileId& id) const {
    return std::find(read_.begin(), read_.end(), id) != read_.end();
  }

  std::vector<FileId> read_;  // every file opened for reading so far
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
