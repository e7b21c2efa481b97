// One file of the host, held open by its descriptor (a handle on Windows)
// and closed with this object, and the few calls on names that go with it.
// Each call does what it says at the host and no more, retrying where the
// host was merely interrupted (EINTR): which file may be written, and what a
// failure leaves behind, is decided once, above this, in HostFileSystem.
// Errors are errno values on every host, so that one strerror words them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace zarn {

class HostFile {
 public:
  enum class Kind { Regular, Directory, Other };  // Other: a device, FIFO or pipe

  // What the open file is. `shared` is true where renaming a new file over
  // it would change more than its bytes: it has further hard links, or it
  // belongs to another user.
  struct Facts {
    FileId id;
    bool identified = false;  // a device such as NUL may have no file number
    Kind kind = Kind::Other;
    bool shared = false;
    uint32_t permissions = 0;
  };

  HostFile() = default;
  ~HostFile() { close(); }
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool openRead(const std::string& name);
  // For writing, its bytes kept. Created when missing if `created` is
  // given, and *created then says so.
  bool openWrite(const std::string& name, bool* created);
  // A new, empty file with `like`'s permissions in the folder of the file
  // that `name` leads to, through any links; *path is the new file's name,
  // *target the name that leads to the old file without a link.
  bool createBeside(const std::string& name, const Facts& like, std::string* path,
                    std::string* target);
  bool facts(Facts* out);

  // Up to n bytes; 0 at the end or on failure, which *failed tells apart.
  size_t read(char* buf, size_t n, bool* failed);
  // All n bytes, or false.
  bool write(const char* data, size_t n);
  // Cuts the file to `length` bytes.
  bool cut(uint64_t length);
  // False when the host reports that something written was lost.
  bool close();
  bool isOpen() const;
  int error() const { return error_; }

  // Puts the file `from` in the place of `to` in one step, replacing it;
  // `large` for a file whose pages need not go to the disk before that
  // step is done. Refused: nothing changed. Stuck (with *error): `from` is
  // in place, but the old file is left under the name `from` and cannot be
  // removed.
  enum class Replaced { Done, Refused, Stuck };
  static Replaced replace(const std::string& from, const std::string& to, bool large,
                          int* error);
  static bool remove(const std::string& name);
  // What a name is, without following a last link, and what a link leads to.
  enum class Entry { Missing, Regular, LinkToRegular, Other };
  static Entry entryOf(const std::string& name);
  // Which file a name leads to, through links; false when none.
  static bool idOf(const std::string& name, FileId* id);
  // What a name leads to, through links, without opening it for reading
  // (a FIFO would wait for a writer); false when it leads to nothing.
  static bool kindOf(const std::string& name, Kind* kind);
  // The host's words for an error.
  static std::string describe(int error);

  // While an output is written, a signal or a console event that ends the
  // process (SIGINT, SIGTERM, SIGHUP; Ctrl-C, Ctrl-Break or the console
  // closing on Windows) first removes the new file `fresh` or cuts what was
  // written in place through `inPlace` to 0 bytes, then ends the process as
  // it would have ended. One output at a time; either may be null.
  static void guardOutput(const std::string* fresh, HostFile* inPlace);
  static void unguardOutput();
  // Holds back those signals from the hold to its release, so that a new
  // file and the guard that removes it come into being as one step; one
  // that came meanwhile acts at the release. (On Windows a console event
  // comes in a thread of its own, and none is held.)
  static void holdEndingSignals();
  static void releaseEndingSignals();
  // Does now what such a signal does to the guarded output, and ends the
  // guard: for a process that ends by other means (memory that runs out).
  // Safe in a signal handler; takes no memory.
  static void dropGuardedOutput();
  // Closes every file open for writing but the one guarded in place, so
  // that removing it takes effect at once, for a process about to end
  // (memory that runs out). Takes no memory. (Nothing to do on POSIX
  // hosts, where a removed file's name goes at once.)
  static void closeOutputs();

 private:
#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(static_cast<intptr_t>(-1));
#else
  int fd_ = -1;
#endif
  int error_ = 0;
};

}  // namespace zarn
