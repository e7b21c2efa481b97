// Binds zarn-check to this process: its arguments, the host's files, and
// standard error for the report.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "check/check.h"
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
  zarn::HostFileSystem files;
  return zarn::runCheck(args, files, err);
}
