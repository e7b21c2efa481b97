#include "check/check.h"

#include "check/listing.h"
#include "common/command_line.h"
#include "common/escape.h"
#include "common/file_names.h"
#include "front/compile_files.h"
#include "platform/keyboard.h"
#include "platform/text_reader.h"
#include "platform/threaded_writes.h"

namespace zarn {

namespace {

constexpr char kUsage[] = "usage: zarn-check [--werror] [--listing] [--] NAME\n";

struct Options {
  bool werror = false;
  bool listing = false;  // NAME.lst is wanted
  std::string name;
  std::string problem;  // what is wrong with the command line
};

// Options may stand anywhere before a --; after it every argument is a
// name. A lone - is a name too. Arguments after the name are ignored, as
// zarn ignores them.
Options parseArgs(const std::vector<std::string>& args) {
  Options o;
  bool options = true;
  for (const std::string& a : args) {
    if (options && a == "--") {
      options = false;
    } else if (options && a == "--werror") {
      o.werror = true;
    } else if (options && a == "--listing") {
      o.listing = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      if (o.problem.empty()) o.problem = "zarn-check: unknown option '" + a + "'\n";
    } else if (o.name.empty()) {
      o.name = programName(a);
    }
  }
  return o;
}

constexpr char kProgram[] = "zarn-check";

std::string cannot(const char* what, const std::string& name, const std::string& reason,
                   const char* program = kProgram) {
  return std::string(program) + ": cannot " + what + " " + name + ": " + reason;
}

// Why the compile ended before it had read both files, if it did.
std::string readProblem(const ScannedFiles& files, const Diagnostics& d, bool opened,
                        const std::string& sourceName, const char* program = kProgram) {
  if (!opened && !files.unopened().empty()) {
    return cannot(files.unopenedAtOpen() ? "open" : "read", files.unopened(),
                  files.unopenedReason(), program);
  }
  const FileScan& header = files.scan(MessageFile::Header);
  if (header.failed) return cannot("read", kHeaderFileName, header.reason, program);
  const FileScan& source = files.scan(MessageFile::Source);
  if (source.failed || d.readFailed()) return cannot("read", sourceName, source.reason, program);
  return {};
}

// The listing is written whole or not at all: what a failed write leaves
// of it is removed.
std::string listProgram(const Compiler& c, const ListingRecord& record, const std::string& name,
                        FileSystem& files) {
  const std::string listingName = withSuffix(name, kListingSuffix);
  const std::string sourceName = withSuffix(name, kSourceSuffix);
  for (const std::string& other :
       {std::string(kHeaderFileName), sourceName, withSuffix(name, kRomSuffix)}) {
    if (files.sameFile(listingName, other)) return cannot("write", listingName, "it is " + other);
  }
  std::unique_ptr<ByteSink> file = files.create(listingName);
  if (!file) return cannot("write", listingName, files.reason());
  auto out = std::make_unique<ThreadedWrites>(std::move(file));
  std::unique_ptr<ByteSource> source = files.openRead(sourceName);
  if (!source) {
    out.reset();
    files.removeFile(listingName);
    return cannot("read", sourceName, "it is gone");
  }
  TextReader reader(*source);
  bool ok = writeListing(c.image, record, reader, name, kHeaderFileName, *out) && out->close();
  if (!ok || reader.failed()) {
    std::string reason = out->reason();
    out.reset();
    files.removeFile(listingName);
    if (reader.failed()) return cannot("read", sourceName, "a second reading failed");
    return cannot("write", listingName, reason);
  }
  return {};
}

// The report on standard error: each line as it is found, in blocks.
class ReportSink : public DiagnosticSink {
 public:
  ReportSink(ByteSink& err, const std::string& sourceName)
      : err_(err), sourceShown_(escaped(sourceName)) {}
  ~ReportSink() override { flush(); }

  // Passed on whole as soon as it is made: the sink gathers the blocks.
  void take(const Diagnostic& d) override {
    appendDiagnostic(text_, d, kHeaderFileName, sourceShown_);
    flush();
  }
  void line(const std::string& text) {
    if (!text.empty()) text_ += text + "\n";
  }
  void flush() {
    if (!text_.empty()) err_.write(text_.data(), text_.size());
    text_.clear();
  }

 private:
  ByteSink& err_;
  std::string sourceShown_;  // its name made safe for a terminal
  std::string text_;
};

}  // namespace

CheckResult checkProgram(const std::string& name, bool listing, FileSystem& files,
                         DiagnosticSink& sink) {
  CheckResult result;
  const std::string sourceName = withSuffix(name, kSourceSuffix);
  // The listing reads the source again: a pipe or a device cannot be.
  if (listing && !files.readableTwice(sourceName)) {
    result.problem = cannot("write", withSuffix(name, kListingSuffix),
                            sourceName + " is a pipe or a device, and the listing reads it twice");
    return result;
  }
  ScannedFiles scanned(files, kHeaderFileName, sourceName);
  Diagnostics d(sink, scanned);
  NoKeyboard keyboard;
  Compiler c(d, keyboard);
  ListingRecord record;
  if (listing) c.listing = &record;
  bool opened = compileWithoutRom(c, scanned, name);
  result.problem = readProblem(scanned, d, opened, sourceName);
  if (!result.problem.empty()) return result;
  d.finish();
  result.errors = d.errors();
  result.warnings = d.warnings();
  result.complete = true;
  if (listing) result.problem = listProgram(c, record, name, files);
  return result;
}

// The report is held until both files are read: when one cannot be, the
// line that says so is all that is written.
bool checkCompile(Compiler& c, Diagnostics& d, FileSystem& files, const std::string& name,
                  const std::string& program, std::string* errors) {
  const std::string sourceName = withSuffix(name, kSourceSuffix);
  ScannedFiles scanned(files, kHeaderFileName, sourceName);
  std::string found;
  MemorySink out(found);
  std::string problem;
  {
    ReportSink report(out, sourceName);
    d.bind(&report, &scanned);
    bool opened = compileWithoutRom(c, scanned, name);
    problem = readProblem(scanned, d, opened, sourceName, program.c_str());
    if (problem.empty()) {
      d.finish();
      report.line(summaryLine(d.errors(), d.warnings()));
    }
    d.bind(nullptr, nullptr);
  }
  *errors += problem.empty() ? found : problem + "\n";
  return problem.empty();
}

int runCheck(const std::vector<std::string>& args, FileSystem& files, ByteSink& err) {
  Options o = parseArgs(args);
  if (!o.problem.empty() || o.name.empty()) {
    std::string text = o.problem + kUsage;
    err.write(text.data(), text.size());
    return 2;
  }
  ReportSink report(err, withSuffix(o.name, kSourceSuffix));
  CheckResult r = checkProgram(o.name, o.listing, files, report);
  if (r.complete) report.line(summaryLine(r.errors, r.warnings));
  report.line(r.problem);
  report.flush();
  if (!r.problem.empty()) return 2;
  if (r.errors > 0 || (o.werror && r.warnings > 0)) return 1;
  return 0;
}

}  // namespace zarn
