// zarn-check reads the header and the source through zarn's own file
// system and text reader, in pieces, as zarn does. On the way it learns of
// each file what zarn never needs: where a byte 26 ends its text and how
// many bytes follow it, where the file truly ends, and the file system's
// reason when a file cannot be opened or read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/messages.h"
#include "platform/file_system.h"

namespace zarn {

// What is known of a file once the compile has read it.
struct FileScan {
  Position end;                  // just after its last byte
  std::optional<Position> ctrlZ;  // the first byte 26
  uint64_t byteCountAfterCtrlZ = 0;  // how many bytes follow it
  bool failed = false;           // a read failed: the file was not read to its end
  std::string reason;            // the file system's reason for that
};

// The header's and the source's files, each opened through the given file
// system and seen byte by byte as the compile reads it. What else is asked
// of the files goes to that file system.
class ScannedFiles : public FileSystem {
 public:
  ScannedFiles(FileSystem& files, std::string headerName, std::string sourceName)
      : files_(files), headerName_(std::move(headerName)), sourceName_(std::move(sourceName)) {}

  std::unique_ptr<ByteSource> openRead(const std::string& name) override;
  std::unique_ptr<ByteSink> create(const std::string& name) override {
    return files_.create(name);
  }
  void removeFile(const std::string& name) override { files_.removeFile(name); }
  std::string reason() const override { return files_.reason(); }
  bool failedAtOpen() const override { return files_.failedAtOpen(); }
  bool readableTwice(const std::string& name) const override {
    return files_.readableTwice(name);
  }
  bool sameFile(const std::string& a, const std::string& b) const override {
    return files_.sameFile(a, b);
  }

  // The scan of the header or of the source.
  const FileScan& scan(MessageFile file) const {
    return file == MessageFile::Header ? header_ : source_;
  }
  // The last file that could not be opened, why, and whether it failed at
  // the opening (else at its first read, as a folder does).
  const std::string& unopened() const { return unopened_; }
  const std::string& unopenedReason() const { return unopenedReason_; }
  bool unopenedAtOpen() const { return unopenedAtOpen_; }

 private:
  FileSystem& files_;
  std::string headerName_;
  std::string sourceName_;
  FileScan header_;
  FileScan source_;
  std::string unopened_;
  std::string unopenedReason_;
  bool unopenedAtOpen_ = true;
};

}  // namespace zarn
