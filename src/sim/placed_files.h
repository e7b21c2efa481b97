// The files of a program that a client names by its path: the program, its
// listing, the header ZARN.HED and any other name not absolute are looked
// up in the program's folder, whatever the current folder is; the header
// at a path of its own when one is given.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "common/file_names.h"
#include "platform/file_system.h"

namespace zarn {

class PlacedFiles : public FileSystem {
 public:
  // folder ends with its separator, or is empty for the current folder.
  PlacedFiles(FileSystem& host, std::string folder, std::string header)
      : host_(host), folder_(std::move(folder)), header_(std::move(header)) {}

  std::unique_ptr<ByteSource> openRead(const std::string& name) override {
    return host_.openRead(path(name));
  }
  std::unique_ptr<ByteSink> create(const std::string& name) override {
    return host_.create(path(name));
  }
  void removeFile(const std::string& name) override { host_.removeFile(path(name)); }
  std::string reason() const override { return host_.reason(); }
  bool failedAtOpen() const override { return host_.failedAtOpen(); }
  bool readableTwice(const std::string& name) const override {
    return host_.readableTwice(path(name));
  }
  bool sameFile(const std::string& a, const std::string& b) const override {
    return host_.sameFile(path(a), path(b));
  }

  // A path that names a file wherever the current folder is: /x, \x, C:x.
  static bool absolute(const std::string& name) {
    return !name.empty() &&
           (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'));
  }

 private:
  std::string path(const std::string& name) const {
    const std::string& file = name == kHeaderFileName && !header_.empty() ? header_ : name;
    return absolute(file) ? file : folder_ + file;
  }

  FileSystem& host_;
  std::string folder_;
  std::string header_;
};

}  // namespace zarn
