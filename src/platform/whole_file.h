// Files read and written whole through a FileSystem, with the host's reason
// when they cannot be.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace zarn {

// The bytes of the file; none when it cannot be opened or read, with the
// reason (the host's own words, such as "No such file or directory") in
// *reason and whether it was the opening that failed in *atOpen.
std::optional<std::string> readWholeFile(FileSystem& files, const std::string& name,
                                         std::string* reason, bool* atOpen);

// Writes bytes as the whole of the file; false with the reason when it
// cannot, and then, by the rules of the file system, no part of them is
// left.
bool writeWholeFile(FileSystem& files, const std::string& name, std::string_view bytes,
                    std::string* reason);

}  // namespace zarn
