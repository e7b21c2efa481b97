#include "check/host_facts.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace zarn {

namespace fs = std::filesystem;

// A folder opens, and then no read of it can succeed: it is its reading
// that fails, as the host says of a read of it.
std::string HostFileFacts::whyNotOpened(const std::string& name, bool* atOpen) {
  int error = errno;
  std::error_code ec;
  if (fs::is_directory(name, ec)) {
    *atOpen = false;
    return std::strerror(EISDIR);
  }
  *atOpen = true;
  return std::strerror(error != 0 ? error : ENOENT);
}

bool HostFileFacts::readableTwice(const std::string& name) {
  std::error_code ec;
  fs::file_status status = fs::status(name, ec);
  return ec || !fs::exists(status) || fs::is_regular_file(status) || fs::is_directory(status);
}

bool HostFileFacts::sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace zarn
