#include "platform/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace zarn {

namespace {
struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::optional<std::string> readWholeFile(const std::string& name, std::string* reason,
                                         bool* atOpen) {
  errno = 0;
  std::unique_ptr<std::FILE, CloseFile> f(std::fopen(name.c_str(), "rb"));
  *atOpen = f == nullptr;
  if (!f) {
    *reason = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char block[64 * 1024];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f.get())) > 0) bytes.append(block, n);
  if (std::ferror(f.get())) {
    *reason = errno != 0 ? std::strerror(errno) : "read error";
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> WholeFiles::read(const std::string& name, std::string* reason,
                                            bool* atOpen) {
  read_.push_back(name);
  return readWholeFile(name, reason, atOpen);
}

bool WholeFiles::write(const std::string& name, std::string_view bytes, std::string* reason) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string& input : read_) {
    if (fs::equivalent(name, input, ec)) {
      *reason = "it is " + input;
      return false;
    }
  }
  errno = 0;
  std::unique_ptr<std::FILE, CloseFile> f(std::fopen(name.c_str(), "wb"));
  if (!f) {
    *reason = std::strerror(errno);
    return false;
  }
  errno = 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  int error = errno;
  if (std::fclose(f.release()) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) return true;
  *reason = error != 0 ? std::strerror(error) : "write error";
  // A device, or a link to one, is left as the user made it.
  fs::file_status status = fs::symlink_status(name, ec);
  if (fs::is_regular_file(status)) {
    fs::remove(name, ec);
  } else if (fs::is_symlink(status) && fs::is_regular_file(fs::status(name, ec))) {
    fs::resize_file(name, 0, ec);
  }
  return false;
}

}  // namespace zarn
