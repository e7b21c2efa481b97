// zarn-check: the compile of zarn on the same files, with every problem
// reported at its file, line and column, and nothing written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/diagnostics.h"
#include "words/compiler.h"
#include "platform/file_system.h"

namespace zarn {

// Reads a file whole; none when it cannot be opened or read, with the
// reason and whether opening it failed.
using ReadFile = std::function<std::optional<std::string>(
    const std::string& name, std::string* reason, bool* atOpen)>;
// Writes a file whole; false when it cannot, with the reason, and then no
// part of it is left.
using WriteFile = std::function<bool(const std::string& name, std::string_view bytes,
                                     std::string* reason)>;

// args are the command-line arguments after the program's name; what goes
// to standard error is appended to *errors. With --listing, NAME.lst is
// written through write once the files have been read. Returns the exit
// status: 0 with no error, 1 with one (or with a warning under --werror), 2
// when the check could not run or the listing could not be written.
int runCheck(const std::vector<std::string>& args, const ReadFile& read,
             const WriteFile& write, std::string* errors);

// The compile of runCheck for a companion that goes on with its image:
// reads ZARN.HED and name.zsf through read into files, compiles them into c
// (whose messages go to d, and to c.listing when set) and appends to
// *errors what zarn-check writes, a line for each problem and the summary
// line; or, when a file cannot be read, a line that begins with program and
// false.
bool checkCompile(Compiler& c, Diagnostics& d, MemoryFileSystem& files,
                  const std::string& name, const ReadFile& read,
                  const std::string& program, std::string* errors);

}  // namespace zarn
