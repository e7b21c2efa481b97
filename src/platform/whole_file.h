// A file read whole into memory, with the host's reason when it cannot be.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarn {

// The bytes of the file; none when it cannot be opened or read, with the
// reason (the host's own words, such as "No such file or directory") in
// *reason and whether it was the opening that failed in *atOpen.
std::optional<std::string> readWholeFile(const std::string& name, std::string* reason,
                                         bool* atOpen);

// Writes bytes as the whole of a new file of that name, made in place of
// any file or link of that name (never written through a link, which may
// lead to a file this run reads); false with the host's reason when it
// cannot, and then no part of it is left.
bool writeWholeFile(const std::string& name, std::string_view bytes, std::string* reason);

}  // namespace zarn
