// Files by name, relative to the current directory. The run sequence opens
// everything through this interface, so a test or a fuzzer can hand it
// files held in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"

namespace zarn {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // None when the file cannot be opened for reading (missing, a directory,
  // no permission).
  virtual std::unique_ptr<ByteSource> openRead(const std::string& name) = 0;
  // Creates the file, or empties it if it exists; none on failure. Closing
  // the sink puts the bytes written through it in place as the whole file;
  // a sink dropped unclosed, or whose close fails, leaves the file as
  // created or emptied.
  virtual std::unique_ptr<ByteSink> create(const std::string& name) = 0;
  // Removes a regular file of that name, or cuts it to 0 bytes where it
  // cannot be removed; anything else is left alone.
  virtual void removeFile(const std::string& name) = 0;
  // Why the last openRead or create that gave none failed, in the host's
  // words ("No such file or directory").
  virtual std::string reason() const { return "No such file or directory"; }
  // Whether the last openRead that gave none failed at the opening itself
  // (a missing file, no permission) and not at the reading: a folder may
  // open, and then no read of it succeeds.
  virtual bool failedAtOpen() const { return true; }
  // Whether name can be read a second time from its start: it is no pipe
  // and no device. A name that leads to nothing can, as far as is known.
  virtual bool readableTwice(const std::string&) const { return true; }
  // Whether the two names lead to one file, however spelt and through
  // whatever links.
  virtual bool sameFile(const std::string& a, const std::string& b) const { return a == b; }
};

// The bytes of the file; none when it cannot be opened or read, with the
// reason in the file system's words in *reason and whether it was the
// opening that failed in *atOpen.
std::optional<std::string> readWholeFile(FileSystem& files, const std::string& name,
                                         std::string* reason, bool* atOpen);

// Writes bytes as the whole of the file; false with the reason when it
// cannot, and then, by the rules of the file system, no part of them is
// left.
bool writeWholeFile(FileSystem& files, const std::string& name, std::string_view bytes,
                    std::string* reason);

// Removes an output by the rules of removeFile as it goes out of scope,
// unless it is kept: whatever a failed run leaves of its output is none,
// and no file is left that a build could take for one, on every way out.
// (Memory that runs out ends the process without it: the host's files do
// the same then, HostFileSystem::dropUnfinishedOutput.)
struct FailedOutputRemoval {
  FileSystem& files;
  const std::string& name;
  bool keep = false;
  ~FailedOutputRemoval() {
    if (!keep) files.removeFile(name);
  }
};

// Which file a name leads to, however it is spelt and through whatever
// links: the device (volume) and the file's number on it.
struct FileId {
  uint64_t device = 0;
  uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};

// The host's files, opened in binary; text mode is our own (TextReader,
// RomSink). The rules for every program on this library:
// - a file opened for reading is never written over: an output name that
//   leads to an input, by a link or another spelling, fails to open, and
//   the input is untouched;
// - an output is created or emptied when it is opened, and at its close
//   the bytes written go to a new file beside it (beside the file a link
//   leads to), which then takes its place in one step: of two runs on one
//   output the last to finish leaves its own bytes whole, and no reader
//   sees a mix. Where no new file can take its place (a device or FIFO, a
//   file with several links or of another user, a folder where no file can
//   be made, a replacement the host refuses), the bytes are written in
//   place and cut to their own length;
// - an output that fails leaves no part of itself: the new file is removed
//   and what was written in place is cut to 0 bytes, also when a signal
//   ends the process while it is written; when memory runs out, the output
//   itself is removed too, as after a failed run.
class HostFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openRead(const std::string& name) override;
  std::unique_ptr<ByteSink> create(const std::string& name) override;
  void removeFile(const std::string& name) override;
  std::string reason() const override { return reason_; }
  bool failedAtOpen() const override { return failedAtOpen_; }
  bool readableTwice(const std::string& name) const override;
  bool sameFile(const std::string& a, const std::string& b) const override;

  // For a process that ends because memory ran out: the output that is
  // open, or has failed and is not yet let go of, is left as a failed run
  // leaves it, by removeFile's rules, its new bytes dropped as a signal
  // drops them. Takes no memory.
  static void dropUnfinishedOutput();

 private:
  struct Input {
    FileId id;
    std::string name;
  };
  const Input* inputAt(const FileId& id) const {
    auto it = std::find_if(read_.begin(), read_.end(),
                           [&](const Input& input) { return input.id == id; });
    return it == read_.end() ? nullptr : &*it;
  }

  std::vector<Input> read_;  // every file opened for reading so far
  std::string reason_;
  bool failedAtOpen_ = true;
};

// Files held in memory, by name.
class MemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openRead(const std::string& name) override;
  std::unique_ptr<ByteSink> create(const std::string& name) override;
  void removeFile(const std::string& name) override { files.erase(name); }

  std::map<std::string, std::string> files;
};

}  // namespace zarn
