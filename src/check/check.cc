#include "check/check.h"

#include "check/diagnostics.h"
#include "check/listing.h"
#include "driver/run.h"

namespace zarn {

namespace {

constexpr char kUsage[] = "usage: zarn-check [--werror] [--listing] NAME\n";
constexpr char kHeaderName[] = "ZARN.HED";

struct Options {
  bool werror = false;
  bool listing = false;  // NAME.lst is wanted
  std::string name;
  std::string problem;  // what is wrong with the command line
};

Options parseArgs(const std::vector<std::string>& args) {
  Options o;
  for (const std::string& a : args) {
    if (a == "--werror") {
      o.werror = true;
    } else if (a == "--listing") {
      o.listing = true;
    } else if (a.size() > 1 && a[0] == '-' && o.name.empty()) {
      o.problem = "zarn-check: unknown option '" + a + "'\n";
    } else if (o.name.empty()) {
      o.name = a;  // further arguments are ignored, as zarn ignores them
    }
  }
  return o;
}

// Where byte `offset` of a file stands, in the file's own lines and bytes.
Position placeIn(const std::string& bytes, size_t offset) {
  Position p;
  for (size_t i = 0; i < offset; ++i) {
    if (bytes[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

// A byte 26 ends the file as text: what follows it is never read.
void warnCtrlZ(Diagnostics& d, const std::string& bytes, MessageFile file) {
  size_t at = bytes.find('\x1a');
  if (at == std::string::npos || at + 1 == bytes.size()) return;
  Message m(MessageKind::CutByCtrlZ, file, placeIn(bytes, at));
  m.count = static_cast<uint32_t>(bytes.size() - at - 1);
  d.add(m);
}

}  // namespace

bool checkCompile(Compiler& c, Diagnostics& d, MemoryFileSystem& files,
                  const std::string& name, const ReadFile& read,
                  const std::string& program, std::string* errors) {
  const std::string sourceName = name + ".zsf";
  for (const std::string& file : {std::string(kHeaderName), sourceName}) {
    std::string reason;
    bool atOpen = false;
    std::optional<std::string> bytes = read(file, &reason, &atOpen);
    if (!bytes) {
      *errors += program + ": cannot " + std::string(atOpen ? "open " : "read ") + file +
                 ": " + reason + "\n";
      return false;
    }
    files.files[file] = std::move(*bytes);
  }

  compileWithoutRom(c, files, name);
  const std::string& header = files.files[kHeaderName];
  const std::string& source = files.files[sourceName];
  if (!d.headerEnded()) warnCtrlZ(d, header, MessageFile::Header);
  warnCtrlZ(d, source, MessageFile::Source);
  d.moveToEnd(MessageFile::Header, placeIn(header, header.size()));
  d.moveToEnd(MessageFile::Source, placeIn(source, source.size()));

  for (const Diagnostic& diagnostic : d.sorted()) {
    *errors += formatDiagnostic(diagnostic, kHeaderName, sourceName) + "\n";
  }
  std::string summary = summaryLine(d.errors(), d.warnings());
  if (!summary.empty()) *errors += summary + "\n";
  return true;
}

int runCheck(const std::vector<std::string>& args, const ReadFile& read,
             const WriteFile& write, std::string* errors) {
  Options o = parseArgs(args);
  if (!o.problem.empty() || o.name.empty()) {
    *errors += o.problem + kUsage;
    return 2;
  }
  MemoryFileSystem files;
  Diagnostics d;
  NoKeyboard keyboard;
  Compiler c(d, keyboard);
  ListingRecord record;
  if (o.listing) c.listing = &record;
  if (!checkCompile(c, d, files, o.name, read, "zarn-check", errors)) return 2;
  if (o.listing) {
    const std::string listingName = o.name + ".lst";
    std::string reason;
    if (!write(listingName, formatListing(c.image, record, o.name, kHeaderName), &reason)) {
      *errors += "zarn-check: cannot write " + listingName + ": " + reason + "\n";
      return 2;
    }
  }
  if (d.errors() > 0 || (o.werror && d.warnings() > 0)) return 1;
  return 0;
}

}  // namespace zarn
