// The pending branch addresses of unfinished loops and conditionals.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/console.h"

namespace zarn {

class ControlStack {
 public:
  explicit ControlStack(Console& console) : console_(console) {}

  void push(int32_t value) { entries_.push_back(value); }
  // The top entry; on an empty stack the console is told, and 0 comes back.
  int32_t pop();

 private:
  Console& console_;
  // Grows block by block and never moves what it holds: a million pending
  // BEGINs cost their own memory once, not the copies of a doubling array.
  std::deque<int32_t> entries_;
};

}  // namespace zarn
