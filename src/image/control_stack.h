// The pending branch addresses of unfinished loops and conditionals. Where
// the hazards of a program are looked for, each entry also says which word
// opened it and where, for the warnings about constructs left open or
// closed by a word of another kind.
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

// What is known of an entry beside its value, where it is tracked.
struct ControlTag {
  Construct kind;         // the word that opened it
  bool reported = false;  // already warned of as left open
  Position at;            // where that word stands in the source
  bool noBegin = false;   // the loop start that a WHILE with no BEGIN put
                          // back: no word of the source opened it
  bool outside = false;   // opened outside any definition
};

struct ControlEntry {
  int32_t value;  // a cell index: a loop start, or just after a placeholder
  ControlTag tag;  // untracked: of no meaning
};

class ControlStack {
 public:
  explicit ControlStack(bool tracked) : tracked_(tracked) {}

  void push(const ControlEntry& entry) {
    values_.push_back(entry.value);
    if (tracked_) tags_.push_back(entry.tag);
  }
  // The top entry, removed; none when the stack is empty.
  std::optional<ControlEntry> pop() {
    if (values_.empty()) return std::nullopt;
    ControlEntry top{values_.back(), {}};
    values_.pop_back();
    if (tracked_) {
      top.tag = tags_.back();
      tags_.pop_back();
    }
    return top;
  }
  size_t depth() const { return values_.size(); }
  bool tracked() const { return tracked_; }
  // The tag of entry i, counted from the bottom; i lies below depth(), and
  // the stack is tracked.
  ControlTag& tag(size_t i) { return tags_[i]; }

 private:
  // Deques grow block by block and never move what they hold: a million
  // pending BEGINs cost their own memory once, not the copies of a
  // doubling array.
  bool tracked_;
  std::deque<int32_t> values_;
  std::deque<ControlTag> tags_;
};

}  // namespace zarn
