// The pending branch addresses of unfinished loops and conditionals.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace zarn {

class ControlStack {
 public:
  void push(int32_t value) { entries_.push_back(value); }
  // The top entry, removed; none when the stack is empty.
  std::optional<int32_t> pop() {
    if (entries_.empty()) return std::nullopt;
    int32_t top = entries_.back();
    entries_.pop_back();
    return top;
  }

 private:
  // Grows block by block and never moves what it holds: a million pending
  // BEGINs cost their own memory once, not the copies of a doubling array.
  std::deque<int32_t> entries_;
};

}  // namespace zarn
