// Files read and written whole, with the host's reason when they cannot be.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// The bytes of the file; none when it cannot be opened or read, with the
// reason (the host's own words, such as "No such file or directory") in
// *reason and whether it was the opening that failed in *atOpen.
std::optional<std::string> readWholeFile(const std::string& name, std::string* reason,
                                         bool* atOpen);

// The files of one run that reads some files whole and then writes others:
// a file written is never one that was read, whatever name or link leads
// to it, so a link named like the output cannot overwrite an input.
class WholeFiles {
 public:
  std::optional<std::string> read(const std::string& name, std::string* reason,
                                  bool* atOpen);
  // Writes bytes as the whole of the file, through a link as the user made
  // it; false with the reason when it cannot. What a failed write leaves of
  // a regular file is removed, or cut to 0 bytes where a link leads to it.
  bool write(const std::string& name, std::string_view bytes, std::string* reason);

 private:
  std::vector<std::string> read_;  // the names read so far
};

}  // namespace zarn
