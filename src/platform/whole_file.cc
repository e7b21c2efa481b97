#include "platform/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

}  // namespace zarn
