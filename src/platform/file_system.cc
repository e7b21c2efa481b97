#include "platform/file_system.h"

namespace zarn {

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
