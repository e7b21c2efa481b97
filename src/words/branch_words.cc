// Branches and loops. A branch is an instruction cell and a number cell
// holding its absolute target. A forward branch is compiled with target 0
// and its ControlStack entry is the index just after that placeholder; the
// word that ends the construct patches cell entry - 1.
#include "words/compiler.h"
#include "words/keyword_actions.h"

namespace zarn {

namespace {

// Words that make sense only inside a definition say so outside one, by
// the table's spelling of the keyword being compiled.
bool inDefinition(Compiler& c) {
  if (c.compiling) return true;
  std::optional<int> keyword = findKeyword(c.report.word());
  c.report.report(MessageKind::OutsideDefinition,
                  keyword ? keywordName(*keyword) : c.report.word());
  return false;
}

void open(Compiler& c, Construct kind, int32_t value) {
  ControlEntry entry{value, {}};
  if (c.lookForHazards) entry.tag = {kind, false, c.report.wordAt(), false, !c.compiling};
  c.controlStack.push(entry);
}

// The entry of the construct that this word closes, which should have been
// opened by one of the kinds in `expected`. This is the one place where the
// branch words meet an empty stack. An empty stack is reported, and
// then there is no entry: a branch back goes to cell 0, and there is no
// placeholder to fill. An entry of another kind is taken all the same, with
// a warning.
std::optional<ControlEntry> close(Compiler& c, std::initializer_list<Construct> expected,
                                  std::string_view expectedName) {
  std::optional<ControlEntry> entry = c.controlStack.pop();
  if (!entry) {
    c.report.report(MessageKind::ListEmpty);
    return std::nullopt;
  }
  if (!c.lookForHazards) return entry;
  bool expectedKind = false;
  for (Construct kind : expected) expectedKind = expectedKind || kind == entry->tag.kind;
  Message m = c.report.about(MessageKind::Mismatched);
  m.keyword = openerName(entry->tag.kind);
  m.openedAt = entry->tag.at;
  m.noBegin = entry->tag.noBegin;
  m.outside = entry->tag.outside;
  m.expected = expectedName;
  if (!expectedKind) c.report.send(m);
  // An entry below those of the definition being compiled was opened
  // before its :.
  if (c.controlStack.depth() < c.definitionDepth) {
    c.definitionDepth = c.controlStack.depth();
    if (c.compiling) {
      m.kind = MessageKind::ClosedElsewhere;
      c.report.send(m);
    }
  }
  return entry;
}

std::optional<int32_t> valueOf(const std::optional<ControlEntry>& entry) {
  if (!entry) return std::nullopt;
  return entry->value;
}

// Fills the placeholder just before a forward entry with target. Without
// an entry there is none, and none before entry 0 either: that is the loop
// start that WHILE puts back when it found no BEGIN, taken here by a word
// that closes a forward branch.
void resolveForward(Compiler& c, std::optional<int32_t> entry, int32_t target) {
  if (entry && *entry > 0) c.image.patch(target, *entry - 1);
}

// An instruction and the placeholder of its forward target.
void emitForward(Compiler& c, Instruction instruction) {
  c.image.emit(instruction);
  c.image.emitNumber(0);
}

// An instruction that branches back to the loop start it closes. The pop
// comes between the two cells, so an empty stack is reported there too.
void emitBackward(Compiler& c, Instruction instruction,
                  std::initializer_list<Construct> expected, std::string_view expectedName) {
  c.image.emit(instruction);
  c.image.emitNumber(valueOf(close(c, expected, expectedName)).value_or(0));
}

}  // namespace

// >R moves the count to the return stack; drjne at NEXT counts it down.
void doFor(Compiler& c) {
  const DictEntry* toR = c.dictionary.find(">R");
  if (toR == nullptr) {
    c.report.report(MessageKind::NoToR);
    return;
  }
  if (!inDefinition(c)) return;
  if (c.lookForHazards && toR->value != 0) {
    Message m = c.report.about(MessageKind::ForColonToR);
    m.name = toR->text;
    c.report.send(m);
  }
  c.image.emit(toR->text);
  open(c, Construct::For, c.image.here());
}

void doNext(Compiler& c) {
  if (inDefinition(c)) emitBackward(c, Instruction::Drjne, {Construct::For}, "a FOR");
}

void doIf(Compiler& c) {
  if (!inDefinition(c)) return;
  emitForward(c, Instruction::Jz);
  open(c, Construct::If, c.image.here());
}

void doElse(Compiler& c) {
  if (!inDefinition(c)) return;
  emitForward(c, Instruction::Jmp);
  int32_t falsePart = c.image.here();
  resolveForward(c, valueOf(close(c, {Construct::If}, "an IF")), falsePart);
  open(c, Construct::Else, falsePart);
}

// THEN also fills the exit of a WHILE whose loop start an earlier word
// has closed: BEGIN ... WHILE ... WHILE ... REPEAT THEN leaves the loop
// from either WHILE, and AGAIN or UNTIL may close the loop in its place.
void doThen(Compiler& c) {
  resolveForward(c,
                 valueOf(close(c, {Construct::If, Construct::Else, Construct::While},
                               "an IF or ELSE")),
                 c.image.here());
}

void doBegin(Compiler& c) { open(c, Construct::Begin, c.image.here()); }

void doAgain(Compiler& c) {
  if (inDefinition(c)) emitBackward(c, Instruction::Jmp, {Construct::Begin}, "a BEGIN");
}

void doUntil(Compiler& c) {
  if (inDefinition(c)) emitBackward(c, Instruction::Jz, {Construct::Begin}, "a BEGIN");
}

// The exit's entry goes under the loop start, which REPEAT takes first.
// Without a loop start, 0 goes back in its place.
void doWhile(Compiler& c) {
  if (!inDefinition(c)) return;
  emitForward(c, Instruction::Jz);
  ControlTag tag{Construct::While, false, c.lookForHazards ? c.report.wordAt() : Position(), false,
                 !c.compiling};
  ControlEntry start = close(c, {Construct::Begin}, "a BEGIN")
                           .value_or(ControlEntry{0, {Construct::Begin, false, tag.at, true}});
  c.controlStack.push({c.image.here(), tag});
  c.controlStack.push(start);
}

void doRepeat(Compiler& c) {
  if (!inDefinition(c)) return;
  emitBackward(c, Instruction::Jmp, {Construct::Begin}, "a BEGIN");
  resolveForward(c, valueOf(close(c, {Construct::While}, "a WHILE")), c.image.here());
}

}  // namespace zarn
