// A file read whole into memory, with the host's reason when it cannot be.
#pragma once

#include <optional>
#include <string>

namespace zarn {

// The bytes of the file; none when it cannot be opened or read, with the
// reason (the host's own words, such as "No such file or directory") in
// *reason and whether it was the opening that failed in *atOpen.
std::optional<std::string> readWholeFile(const std::string& name, std::string* reason,
                                         bool* atOpen);

}  // namespace zarn
