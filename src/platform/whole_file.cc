#include "platform/whole_file.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace zarn {

std::optional<std::string> readWholeFile(FileSystem& files, const std::string& name,
                                         std::string* reason, bool* atOpen) {
  std::unique_ptr<ByteSource> source = files.openRead(name);
  if (!source) {
    *reason = files.reason();
    // A folder opens on a POSIX host, and then its reading fails: that is
    // how zarn-check has always named it.
    *atOpen = *reason != std::strerror(EISDIR);
    return std::nullopt;
  }
  *atOpen = false;
  std::string bytes;
  char block[64 * 1024];
  while (size_t n = source->read(block, sizeof block)) bytes.append(block, n);
  if (source->failed()) {
    *reason = source->reason();
    return std::nullopt;
  }
  return bytes;
}

bool writeWholeFile(FileSystem& files, const std::string& name, std::string_view bytes,
                    std::string* reason) {
  std::unique_ptr<ByteSink> sink = files.create(name);
  if (!sink) {
    *reason = files.reason();
    return false;
  }
  FailedOutputRemoval removal{files, name};
  removal.keep = sink->write(bytes.data(), bytes.size()) && sink->close();
  if (!removal.keep) {
    *reason = sink->reason();
    sink->close();
  }
  return removal.keep;
}

}  // namespace zarn
