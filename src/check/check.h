// zarn-check: the compile of zarn on the same files, with every problem
// reported at its file, line and column, and nothing written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

// Reads a file whole; none when it cannot be opened or read, with the
// reason and whether opening it failed.
using ReadFile = std::function<std::optional<std::string>(
    const std::string& name, std::string* reason, bool* atOpen)>;

// args are the command-line arguments after the program's name; what goes
// to standard error is appended to *errors. Returns the exit status: 0 with
// no error, 1 with one (or with a warning under --werror), 2 when the check
// could not run.
int runCheck(const std::vector<std::string>& args, const ReadFile& read,
             std::string* errors);

}  // namespace zarn
