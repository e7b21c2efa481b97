#include "image/control_stack.h"

namespace zarn {

int32_t ControlStack::pop() {
  if (entries_.empty()) {
    // Written into the stream unframed and unflushed, in order with the rest.
    console_.write("\nList empty\n");
    return 0;
  }
  int32_t top = entries_.back();
  entries_.pop_back();
  return top;
}

}  // namespace zarn
