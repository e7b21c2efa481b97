#include "platform/file_system.h"

namespace zarn {

std::optional<std::string> readWholeFile(FileSystem& files, const std::string& name,
                                         std::string* reason, bool* atOpen) {
  std::unique_ptr<ByteSource> source = files.openRead(name);
  if (!source) {
    *reason = files.reason();
    *atOpen = files.failedAtOpen();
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
