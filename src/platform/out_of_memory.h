// Memory that runs out ends the process in the program's own words. Every
// allocation goes through operator new, and nothing unwinds: while an
// OutOfMemoryEnd is alive, an allocation that cannot be had calls it
// instead, and it never returns. It leaves the output being made as a
// failed run leaves it (HostFileSystem::dropUnfinishedOutput), has the
// program report it, and ends the process with the program's status, as
// std::_Exit does: no destructor runs, no buffer of the C library is
// written, nothing else is asked of the memory that has run out.
#pragma once

namespace zarn {

class OutOfMemoryEnd {
 public:
  // report(context) says that memory ran out, after whatever the program
  // had still to show. It runs where no memory is left, so it takes none:
  // no std::string is built, only fixed texts and buffers that exist
  // already are written. The handler reaches no object of the program's
  // but through context.
  using Report = void (*)(void* context);
  OutOfMemoryEnd(Report report, void* context, int status);
  // The one before is back (none for the first: the default then).
  ~OutOfMemoryEnd();
  OutOfMemoryEnd(const OutOfMemoryEnd&) = delete;
  OutOfMemoryEnd& operator=(const OutOfMemoryEnd&) = delete;

 private:
  Report report_;
  void* context_;
  int status_;
  const OutOfMemoryEnd* before_;
};

// Gives the memory that the process has freed back to the host where the
// C library keeps it for later (glibc's malloc does, in the middle of its
// heap); elsewhere nothing. A long-lived process calls it after letting go
// of much, so that what it takes stays what it holds.
void giveBackFreeMemory();

}  // namespace zarn
