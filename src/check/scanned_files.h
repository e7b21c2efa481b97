// zarn-check reads the header and the source through zarn's own file
// system and text reader, in pieces, as zarn does. On the way it learns of
// each file what zarn never needs: where a byte 26 ends its text and how
// many bytes follow it, where the file truly ends, and the host's reason
// when a file cannot be opened or read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/messages.h"
#include "platform/file_system.h"

namespace zarn {

// What the host can say of its files beyond their bytes. The defaults are
// those of files held in memory.
class FileFacts {
 public:
  virtual ~FileFacts() = default;
  // Why name could not be opened for reading, just after that failed; and
  // whether it was its opening (as for a missing file) or its reading (as
  // for a folder) that failed.
  virtual std::string whyNotOpened(const std::string& name, bool* atOpen);
  // Whether name can be read a second time from its start: no pipe, no
  // device.
  virtual bool readableTwice(const std::string&) { return true; }
  // Whether the two names lead to one file, through whatever links.
  virtual bool sameFile(const std::string& a, const std::string& b) { return a == b; }
};

// What is known of a file once the compile has read it.
struct FileScan {
  Position end;                  // just after its last byte
  std::optional<Position> ctrlZ;  // the first byte 26
  uint64_t afterCtrlZ = 0;       // the bytes after it
  bool failed = false;           // a read failed: the file was not read to its end
  std::string reason;            // the host's reason for that
};

// The header's and the source's files, each opened through the given file
// system and seen byte by byte as the compile reads it.
class ScannedFiles : public FileSystem {
 public:
  ScannedFiles(FileSystem& files, FileFacts& facts, std::string headerName,
               std::string sourceName)
      : files_(files), facts_(facts), headerName_(std::move(headerName)),
        sourceName_(std::move(sourceName)) {}

  std::unique_ptr<ByteSource> openRead(const std::string& name) override;
  std::unique_ptr<ByteSink> create(const std::string& name) override {
    return files_.create(name);
  }
  void removeFile(const std::string& name) override { files_.removeFile(name); }

  // The scan of the header or of the source.
  const FileScan& scan(MessageFile file) const {
    return file == MessageFile::Header ? header_ : source_;
  }
  // The last file that could not be opened, and why.
  const std::string& unopened() const { return unopened_; }
  const std::string& unopenedReason() const { return unopenedReason_; }
  bool unopenedAtOpen() const { return unopenedAtOpen_; }

 private:
  FileSystem& files_;
  FileFacts& facts_;
  std::string headerName_;
  std::string sourceName_;
  FileScan header_;
  FileScan source_;
  std::string unopened_;
  std::string unopenedReason_;
  bool unopenedAtOpen_ = true;
};

}  // namespace zarn
