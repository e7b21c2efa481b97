// The pending branch addresses of unfinished loops and conditionals. Each
// entry also says which word opened it and where, for the warnings about
// constructs left open or closed by a word of another kind.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "common/messages.h"

namespace zarn {

enum class Construct : uint8_t { For, If, Else, Begin, While };

// The keyword that opens a construct, and the one that should close it.
constexpr std::string_view openerName(Construct kind) {
  switch (kind) {
    case Construct::For: return "FOR";
    case Construct::If: return "IF";
    case Construct::Else: return "ELSE";
    case Construct::Begin: return "BEGIN";
    case Construct::While: return "WHILE";
  }
  return {};
}

constexpr std::string_view closerName(Construct kind) {
  switch (kind) {
    case Construct::For: return "NEXT";
    case Construct::If:
    case Construct::Else: return "THEN";
    case Construct::Begin: return "AGAIN, UNTIL or REPEAT";
    case Construct::While: return "REPEAT";
  }
  return {};
}

struct ControlEntry {
  int32_t value;   // a cell index: a loop start, or just after a placeholder
  Construct kind;  // the word that opened it
  bool reported = false;  // already warned of as left open
  Position at;     // where that word stands in the source
};

class ControlStack {
 public:
  void push(const ControlEntry& entry) { entries_.push_back(entry); }
  // The top entry, removed; none when the stack is empty.
  std::optional<ControlEntry> pop() {
    if (entries_.empty()) return std::nullopt;
    ControlEntry top = entries_.back();
    entries_.pop_back();
    return top;
  }
  size_t depth() const { return entries_.size(); }
  // Entry i, counted from the bottom; i lies below depth().
  ControlEntry& at(size_t i) { return entries_[i]; }

 private:
  // Grows block by block and never moves what it holds: a million pending
  // BEGINs cost their own memory once, not the copies of a doubling array.
  std::deque<ControlEntry> entries_;
};

}  // namespace zarn
