// Binds zarn-check to this process: its arguments, the host's files, and
// standard error for the report.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "check/check.h"
#include "common/command_line.h"
#include "platform/block_writer.h"
#include "platform/host.h"
#include "platform/out_of_memory.h"

namespace {

class StderrSink : public zarn::ByteSink {
 public:
  bool write(const char* data, size_t n) override {
    return zarn::writeStandardError({data, n});
  }
};

// Memory that runs out ends the check with this and status 2, after what
// was reported so far; no listing is left (the host's files see to that).
void sayOutOfMemory() {
  constexpr char kLine[] = "zarn-check: out of memory\n";
  StderrSink().write(kLine, sizeof kLine - 1);
}

// The report, a line at a time, gathered into blocks of standard error.
// The block is ours, so the lines reported so far can still be written
// when memory has run out.
class ReportOutput : public zarn::ByteSink {
 public:
  ReportOutput() : block_(stderr_) {}
  ~ReportOutput() override { block_.flush(); }
  bool write(const char* data, size_t n) override {
    block_.write({data, n});
    return true;
  }
  bool flush() override {
    block_.flush();
    return true;
  }

  static void outOfMemory(void* self) {
    static_cast<ReportOutput*>(self)->block_.flush();
    sayOutOfMemory();
  }

 private:
  StderrSink stderr_;
  zarn::BlockWriter block_;
};

constexpr char kHelp[] =
    "usage: zarn-check [--werror] [--listing] [--] NAME\n"
    "\n"
    "Compiles NAME.zsf (written with or without .zsf) with the ZARN.HED of the\n"
    "current folder, as zarn does, and reports every problem on standard error\n"
    "as FILE:LINE:COLUMN: error|warning: TEXT; writes no ROM.\n"
    "\n"
    "  --werror     warnings fail the check too\n"
    "  --listing    also write NAME.lst: each source line with its ROM cells\n"
    "  --           every argument after it is a name\n"
    "  --help       show this and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 no error, 1 errors (or warnings with --werror), 2 the check\n"
    "could not run or the listing could not be written.\n";

// --help and --version answer on standard output, before anything is read.
bool answeredInfo(const std::vector<std::string>& args, int* status) {
  zarn::InfoRequest request = zarn::infoRequest(args);
  if (request == zarn::InfoRequest::None) return false;
  std::string text = request == zarn::InfoRequest::Help ? std::string(kHelp)
                                                        : zarn::versionLine("zarn-check");
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  *status = std::fflush(stdout) == 0 && written ? 0 : 2;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit on the listing must show as a failed write, which
  // removes what was written, and not end the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  zarn::OutOfMemoryEnd bare([](void*) { sayOutOfMemory(); }, nullptr, 2);
  ReportOutput err;
  zarn::OutOfMemoryEnd reported(ReportOutput::outOfMemory, &err, 2);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = 0;
  if (answeredInfo(args, &status)) return status;
  zarn::HostFileSystem files;
  return zarn::runCheck(args, files, err);
}
