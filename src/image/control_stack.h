// The pending branch addresses of unfinished loops and conditionals. Where
// the hazards of a program are looked for, each entry also says which word
// opened it and where, for the warnings about constructs left open or
// closed by a word of another kind.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "common/limits.h"
#include "common/messages.h"

namespace zarn {

static_assert(kRomCells < 65536, "a cell index fits in 16 bits");

// The keyword table says which keyword opens each kind, and which close it.
enum class Construct : uint8_t { For, If, Else, Begin, While };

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
    if (tracked_) {
      entries_.push_back(pack(entry));
    } else {
      values_.push_back(entry.value);
    }
  }
  // The top entry, removed; none when the stack is empty.
  std::optional<ControlEntry> pop() {
    if (tracked_) {
      if (entries_.empty()) return std::nullopt;
      ControlEntry top = unpack(entries_.back());
      entries_.pop_back();
      return top;
    }
    if (values_.empty()) return std::nullopt;
    ControlEntry top{values_.back(), {}};
    values_.pop_back();
    return top;
  }
  size_t depth() const { return tracked_ ? entries_.size() : values_.size(); }
  bool tracked() const { return tracked_; }
  // The tag of entry i, counted from the bottom; i lies below depth(), and
  // the stack is tracked.
  ControlTag tag(size_t i) const { return unpack(entries_[i]).tag; }
  void markReported(size_t i) { entries_[i].bits |= kReported; }

 private:
  // A tracked entry in 12 bytes: a value is a cell index, which the ROM's
  // size keeps within 16 bits, and the tag's kind and flags take 8.
  struct Packed {
    Position at;
    uint16_t value;
    uint8_t kind;
    uint8_t bits;
  };
  static constexpr uint8_t kReported = 1, kNoBegin = 2, kOutside = 4;

  static Packed pack(const ControlEntry& e) {
    auto bits = static_cast<uint8_t>((e.tag.reported ? kReported : 0) |
                                     (e.tag.noBegin ? kNoBegin : 0) |
                                     (e.tag.outside ? kOutside : 0));
    return {e.tag.at, static_cast<uint16_t>(e.value), static_cast<uint8_t>(e.tag.kind), bits};
  }
  static ControlEntry unpack(const Packed& p) {
    return {p.value,
            {static_cast<Construct>(p.kind), (p.bits & kReported) != 0, p.at,
             (p.bits & kNoBegin) != 0, (p.bits & kOutside) != 0}};
  }

  // Deques grow block by block and never move what they hold: a million
  // pending BEGINs cost their own memory once, not the copies of a
  // doubling array.
  bool tracked_;
  std::deque<int32_t> values_;
  std::deque<Packed> entries_;
};

}  // namespace zarn
