#include "platform/out_of_memory.h"

#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/file_system.h"

namespace zarn {

namespace {

// A new-handler is a plain function and reaches no object: the one alive
// is kept here.
const OutOfMemoryEnd* current = nullptr;

}  // namespace

OutOfMemoryEnd::OutOfMemoryEnd(Report report, void* context, int status)
    : report_(report), context_(context), status_(status), before_(current) {
  current = this;
  std::set_new_handler([] {
    // A report that took memory after all would come back here: the
    // process then ends at once, with the same status.
    static bool ending = false;
    const OutOfMemoryEnd* end = current;
    if (!ending && end) {
      ending = true;
      HostFileSystem::dropUnfinishedOutput();
      end->report_(end->context_);
    }
    std::_Exit(end ? end->status_ : 1);
  });
}

OutOfMemoryEnd::~OutOfMemoryEnd() {
  current = before_;
  if (!current) std::set_new_handler(nullptr);
}

void giveBackFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace zarn
