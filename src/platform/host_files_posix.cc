// The host's files as POSIX descriptors. TextReader and RomSink move the
// bytes in large blocks of their own, so nothing is buffered here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace zarn {

namespace {

FileId idOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  ~DescriptorSource() override { ::close(fd_); }
  DescriptorSource(const DescriptorSource&) = delete;
  DescriptorSource& operator=(const DescriptorSource&) = delete;

  size_t read(char* buf, size_t n) override {
    if (failed_) return 0;
    ssize_t got;
    do {
      got = ::read(fd_, buf, n);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      failed_ = true;
      return 0;
    }
    return static_cast<size_t>(got);
  }
  bool failed() const override { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

class DescriptorSink : public ByteSink {
 public:
  DescriptorSink(int fd, bool regular) : fd_(fd), regular_(regular) {}
  ~DescriptorSink() override { close(); }
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;

  bool write(const char* data, size_t n) override {
    if (fd_ < 0) return false;
    while (n > 0) {
      ssize_t put = ::write(fd_, data, n);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      data += put;
      n -= static_cast<size_t>(put);
      written_ += static_cast<uint64_t>(put);
    }
    return true;
  }

  bool close() override {
    if (fd_ < 0) return false;
    // Another run may have written a longer ROM into the same file since
    // this one emptied it: what lies past our own bytes is not ours.
    bool ok = !regular_ || ::ftruncate(fd_, static_cast<off_t>(written_)) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
  bool regular_;  // a device or a FIFO has no length to cut
  uint64_t written_ = 0;
};

void cutToZero(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

}  // namespace

std::unique_ptr<ByteSource> HostFileSystem::openRead(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // A directory opens for reading and then fails every read: it is no
  // source file.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  read_.push_back(idOf(st));
  return std::make_unique<DescriptorSource>(fd);
}

// The ROM file is emptied when the run starts, not when it ends: a run
// stopped on the way leaves an empty file, never the ROM of an earlier
// program that a build could take for this one's. It is opened without
// O_TRUNC and emptied only once it is known to be no file that this run
// reads.
std::unique_ptr<ByteSink> HostFileSystem::create(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && !isRead(idOf(st));
  bool regular = ok && S_ISREG(st.st_mode);
  if (!ok || (regular && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DescriptorSink>(fd, regular);
}

void HostFileSystem::removeFile(const std::string& name) {
  // Only a regular file is ours to remove: a ROM path that is a link, or a
  // device itself, stays as the user made it. What such a link leads to, and
  // a file in a folder that may not be changed, is cut to 0 bytes instead,
  // so that no partial ROM is left for a build to take.
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0) return;
  if (S_ISREG(st.st_mode)) {
    if (::unlink(name.c_str()) != 0) cutToZero(name);
  } else if (S_ISLNK(st.st_mode) && ::stat(name.c_str(), &st) == 0 &&
             S_ISREG(st.st_mode)) {
    cutToZero(name);
  }
}

}  // namespace zarn
