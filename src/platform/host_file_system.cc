// The rules on the host's inputs and outputs, the same on every host; the
// calls they make are HostFile's.
#include <cerrno>
#include <utility>

#include "platform/file_system.h"
#include "platform/host_file.h"

namespace zarn {

namespace {

// The output that this process has opened and not yet closed whole, nor let
// go of: the one that a process ending because memory ran out removes, as
// a failed run removes its output (HostFileSystem::dropUnfinishedOutput).
// That ends the process from inside an allocation, where no object of the
// run can be reached: so its name is kept here, the caller's while create
// runs, then the OutputFile's own. One output at a time, as the guard
// against signals, written by the one thread of each program.
const std::string* unfinishedOutput = nullptr;

// removeFile: only a regular file is ours to remove: an output name that
// is a link, or a device itself, stays as the user made it. What such a
// link leads to, and a file in a folder that may not be changed, is cut to
// 0 bytes instead, so that no partial output is left for a build to take.
// Takes no memory, so that a process that ends as memory runs out can.
void removeOutput(const std::string& name) {
  switch (HostFile::entryOf(name)) {
    case HostFile::Entry::Regular:
      if (HostFile::remove(name)) return;
      [[fallthrough]];
    case HostFile::Entry::LinkToRegular: {
      HostFile file;
      if (file.openWrite(name, nullptr)) file.cut(0);
      return;
    }
    case HostFile::Entry::Missing:
    case HostFile::Entry::Other:
      return;
  }
}

class HostSource : public ByteSource {
 public:
  explicit HostSource(HostFile file) : file_(std::move(file)) {}
  size_t read(char* buf, size_t n) override {
    if (failed_) return 0;
    return file_.read(buf, n, &failed_);
  }
  bool failed() const override { return failed_; }
  std::string reason() const override { return HostFile::describe(file_.error()); }

 private:
  HostFile file_;
  bool failed_ = false;
};

// An output, emptied when opened. Its bytes go to a new file beside it,
// begun at the first write so that a run that never gets to write makes
// none, and put in its place at close(); where that cannot be, they go
// into the file itself.
class OutputFile : public ByteSink {
 public:
  OutputFile(std::string name, HostFile file, const HostFile::Facts& facts)
      : name_(std::move(name)), file_(std::move(file)), facts_(facts) {
    unfinishedOutput = &name_;
  }
  ~OutputFile() override {
    if (open_) {
      failed_ = true;
      close();
    }
    settle();
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool write(const char* data, size_t n) override;
  bool close() override;
  std::string reason() const override { return HostFile::describe(error_); }

 private:
  bool regular() const { return facts_.kind == HostFile::Kind::Regular; }
  void start();
  bool finish();
  bool putInPlace();
  bool copyInPlace();
  void dropNew();
  // The caller has it now: kept whole, or removed by the caller's rules.
  void settle() {
    if (unfinishedOutput == &name_) unfinishedOutput = nullptr;
  }
  // False with the file's error remembered, when ok is false.
  bool check(bool ok, const HostFile& from) {
    if (!ok && error_ == 0) error_ = from.error();
    return ok;
  }

  std::string name_;
  HostFile file_;
  HostFile::Facts facts_;
  HostFile fresh_;          // the new file, while it is written
  std::string freshName_;   // its name, while it exists
  std::string targetName_;  // the name it takes at the end
  bool started_ = false;
  bool open_ = true;
  bool failed_ = false;
  int error_ = 0;
  uint64_t written_ = 0;
  // A listing of a large source, far beyond any ROM: see HostFile::replace.
  static constexpr uint64_t kLarge = 1 << 20;
};

// A signal between the making of the new file and its guard would leave
// the new file behind: none acts until both are there.
void OutputFile::start() {
  started_ = true;
  HostFile::holdEndingSignals();
  if (regular() && !facts_.shared &&
      fresh_.createBeside(name_, facts_, &freshName_, &targetName_)) {
    HostFile::guardOutput(&freshName_, nullptr);
  } else {
    freshName_.clear();
    HostFile::guardOutput(nullptr, &file_);
  }
  HostFile::releaseEndingSignals();
}

bool OutputFile::write(const char* data, size_t n) {
  if (!open_ || failed_) return false;
  if (!started_) start();
  HostFile& to = freshName_.empty() ? file_ : fresh_;
  if (!check(to.write(data, n), to)) {
    failed_ = true;
    return false;
  }
  written_ += n;
  return true;
}

bool OutputFile::close() {
  if (!open_) return false;
  open_ = false;
  bool ok = !failed_ && finish();
  if (!ok) dropNew();
  ok = check(file_.close(), file_) && ok;
  HostFile::unguardOutput();
  if (ok) settle();
  return ok;
}

// Another run may have written a longer output into the same file since
// this one emptied it: what lies past our own bytes is not ours.
bool OutputFile::finish() {
  if (freshName_.empty()) return !regular() || check(file_.cut(written_), file_);
  return check(fresh_.close(), fresh_) && putInPlace();
}

// The new file takes the old one's place, or where the host refuses (a
// file that something is mounted on, on Windows a file that another
// program holds open), its bytes are copied into the old one.
// Where the old file is left under the new one's name (Stuck), the output
// fails with the reason: the caller removes it as after any failure,
// dropNew tries once more to remove the old file, and none of the old
// bytes is copied into place.
bool OutputFile::putInPlace() {
  if (!check(file_.close(), file_)) return false;
  int error = 0;
  switch (HostFile::replace(freshName_, targetName_, written_ >= kLarge, &error)) {
    case HostFile::Replaced::Done:
      freshName_.clear();
      return true;
    case HostFile::Replaced::Stuck:
      if (error_ == 0) error_ = error;
      return false;
    case HostFile::Replaced::Refused:
      break;
  }
  bool ok = copyInPlace();
  HostFile::remove(freshName_);
  freshName_.clear();
  return ok;
}

bool OutputFile::copyInPlace() {
  HostFile from, to;
  if (!check(from.openRead(freshName_), from) ||
      !check(to.openWrite(targetName_, nullptr), to)) {
    return false;
  }
  HostFile::guardOutput(&freshName_, &to);
  char block[16 * 1024];
  bool failed = false;
  uint64_t total = 0;
  bool ok = true;
  while (size_t n = from.read(block, sizeof block, &failed)) {
    ok = check(to.write(block, n), to);
    if (!ok) break;
    total += n;
  }
  ok = ok && check(!failed, from) && check(to.cut(total), to);
  if (!ok) to.cut(0);
  return check(to.close(), to) && ok;
}

// What a failed output leaves of the new bytes: nothing.
void OutputFile::dropNew() {
  if (!freshName_.empty()) {
    fresh_.cut(0);
    fresh_.close();
    HostFile::remove(freshName_);
    freshName_.clear();
  }
  if (regular()) file_.cut(0);
}

}  // namespace

// A folder opens for reading on some hosts and then fails every read; on
// others it does not open. Either way it is no input, and it is its
// reading that fails, as a POSIX host says of a read of it.
std::unique_ptr<ByteSource> HostFileSystem::openRead(const std::string& name) {
  HostFile file;
  HostFile::Facts facts;
  HostFile::Kind kind;
  bool opened = file.openRead(name) && file.facts(&facts);
  bool folder = opened ? facts.kind == HostFile::Kind::Directory
                       : HostFile::kindOf(name, &kind) && kind == HostFile::Kind::Directory;
  if (!opened || folder) {
    reason_ = HostFile::describe(folder ? EISDIR : file.error());
    failedAtOpen_ = !folder;
    return nullptr;
  }
  if (facts.identified) read_.push_back({facts.id, name});
  return std::make_unique<HostSource>(std::move(file));
}

bool HostFileSystem::readableTwice(const std::string& name) const {
  HostFile::Kind kind;
  return !HostFile::kindOf(name, &kind) || kind != HostFile::Kind::Other;
}

bool HostFileSystem::sameFile(const std::string& a, const std::string& b) const {
  FileId first, second;
  return HostFile::idOf(a, &first) && HostFile::idOf(b, &second) && first == second;
}

// The output is opened as it is and emptied only once it is known to be no
// file that this run reads; one that this call made is removed again when
// it cannot be used.
std::unique_ptr<ByteSink> HostFileSystem::create(const std::string& name) {
  HostFile file;
  HostFile::Facts facts;
  bool created = false;
  if (!file.openWrite(name, &created)) {
    // An input that may not be written is still named as the reason.
    FileId id;
    const Input* input = HostFile::idOf(name, &id) ? inputAt(id) : nullptr;
    reason_ = input ? "it is " + input->name : HostFile::describe(file.error());
    return nullptr;
  }
  bool known = file.facts(&facts);
  const Input* input = known && facts.identified ? inputAt(facts.id) : nullptr;
  // From here it is this run's output, which memory that runs out removes;
  // an input never is.
  if (known && !input) unfinishedOutput = &name;
  if (!known || input || (facts.kind == HostFile::Kind::Regular && !file.cut(0))) {
    reason_ = input ? "it is " + input->name : HostFile::describe(file.error());
    file.close();
    if (created) HostFile::remove(name);
    unfinishedOutput = nullptr;
    return nullptr;
  }
  return std::make_unique<OutputFile>(name, std::move(file), facts);
}

void HostFileSystem::removeFile(const std::string& name) { removeOutput(name); }

void HostFileSystem::dropUnfinishedOutput() {
  HostFile::closeOutputs();
  HostFile::dropGuardedOutput();
  if (const std::string* name = std::exchange(unfinishedOutput, nullptr)) removeOutput(*name);
}

}  // namespace zarn
