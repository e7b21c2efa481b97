#include "platform/file_system.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zarn {

namespace {

class HostFileSource : public ByteSource {
 public:
  explicit HostFileSource(std::FILE* f) : f_(f) {}
  ~HostFileSource() override { std::fclose(f_); }
  size_t read(char* buf, size_t n) override { return std::fread(buf, 1, n, f_); }

 private:
  std::FILE* f_;
};

class HostFileSink : public ByteSink {
 public:
  explicit HostFileSink(std::FILE* f) : f_(f) {}
  ~HostFileSink() override { close(); }
  bool write(const char* data, size_t n) override {
    return f_ != nullptr && std::fwrite(data, 1, n, f_) == n;
  }
  bool flush() override { return f_ != nullptr && std::fflush(f_) == 0; }
  bool close() override {
    if (f_ == nullptr) return false;
    // fflush first: not every C library reports a failed flush from fclose.
    bool ok = std::fflush(f_) == 0;
    ok = std::ferror(f_) == 0 && ok;
    ok = std::fclose(f_) == 0 && ok;
    f_ = nullptr;
    return ok;
  }

 private:
  std::FILE* f_;
};

// TextReader and RomSink move the bytes in large blocks of their own: a
// buffer of the C library as well would only copy them once more.
std::FILE* unbuffered(std::FILE* f) {
  if (f != nullptr) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

bool isDirectory(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::path(name), ec);
}

}  // namespace

std::unique_ptr<ByteSource> HostFileSystem::openRead(const std::string& name) {
  // A directory opens for reading on some hosts and then fails every read;
  // it is no source file.
  if (isDirectory(name)) return nullptr;
  std::FILE* f = unbuffered(std::fopen(name.c_str(), "rb"));
  if (f == nullptr) return nullptr;
  return std::make_unique<HostFileSource>(f);
}

// The ROM file is emptied when the run starts, not when it ends: a run
// stopped on the way leaves an empty file, never the ROM of an earlier
// program that a build could take for this one's.
std::unique_ptr<ByteSink> HostFileSystem::create(const std::string& name) {
  std::FILE* f = unbuffered(std::fopen(name.c_str(), "wb"));
  if (f == nullptr) return nullptr;
  return std::make_unique<HostFileSink>(f);
}

void HostFileSystem::removeFile(const std::string& name) {
  // Only a regular file is ours to remove: a ROM path that is a link to a
  // device, or a device itself, stays as the user made it.
  std::error_code ec;
  auto path = std::filesystem::path(name);
  if (std::filesystem::symlink_status(path, ec).type() ==
      std::filesystem::file_type::regular) {
    std::filesystem::remove(path, ec);
  }
}

std::unique_ptr<ByteSource> MemoryFileSystem::openRead(const std::string& name) {
  auto it = files.find(name);
  if (it == files.end()) return nullptr;
  return std::make_unique<MemorySource>(it->second);
}

std::unique_ptr<ByteSink> MemoryFileSystem::create(const std::string& name) {
  std::string& file = files[name];
  file.clear();
  return std::make_unique<MemorySink>(file);
}

}  // namespace zarn
