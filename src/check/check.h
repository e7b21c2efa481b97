// zarn-check: the compile of zarn on the same files, with every problem
// reported at its file, line and column, and no ROM written.
#pragma once

#include <string>
#include <vector>

#include "check/diagnostics.h"
#include "check/scanned_files.h"
#include "platform/byte_stream.h"
#include "platform/file_system.h"
#include "words/compiler.h"

namespace zarn {

struct CheckResult {
  int errors = 0;
  int warnings = 0;
  bool complete = false;  // both files were read to their ends
  // Why the check could not run or the listing could not be written, as
  // zarn-check says it ("zarn-check: cannot read p.zsf: Is a directory");
  // empty when nothing went wrong.
  std::string problem;
};

// Checks name.zsf with ZARN.HED, both read through files in pieces as zarn
// reads them, and gives each diagnostic to sink as soon as it is known.
// With listing, then writes name.lst through files, reading name.zsf a
// second time; never over the header, the source or name.rom.
CheckResult checkProgram(const std::string& name, bool listing, FileSystem& files,
                         DiagnosticSink& sink);

// The command line: args are the arguments after the program's name; the
// report goes to err line by line as it is found. Returns the exit status:
// 0 with no error, 1 with one (or with a warning under --werror), 2 when
// the check could not run or the listing could not be written.
int runCheck(const std::vector<std::string>& args, FileSystem& files, ByteSink& err);

// The compile of zarn-check for a companion that goes on with its image
// (zarn-sim): reads ZARN.HED and name.zsf through files in pieces,
// compiles them into c (whose messages go to d, and to c.listing when set)
// and appends to *errors what zarn-check writes, a line for each problem
// and the summary line; or, when a file cannot be opened or read, only a
// line that begins with program, and false.
bool checkCompile(Compiler& c, Diagnostics& d, FileSystem& files, const std::string& name,
                  const std::string& program, std::string* errors);

}  // namespace zarn
