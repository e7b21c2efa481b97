// Branches and loops. A branch is an instruction cell and a number cell
// holding its absolute target. A forward branch is compiled with target 0
// and its ControlStack entry is the index just after that placeholder; the
// word that ends the construct patches cell entry - 1.
#include "front/compiler.h"
#include "words/keyword_actions.h"

namespace zarn {

namespace {

// Words that make sense only inside a definition say so outside one, by
// the keyword's own spelling.
bool inDefinition(Compiler& c, std::string_view keyword) {
  if (c.compiling) return true;
  c.report.report(MessageKind::OutsideDefinition, keyword);
  return false;
}

// The entry of the construct that this word closes. An empty stack is
// reported, and then there is no entry: a branch back goes to cell 0, and
// there is no placeholder to fill.
std::optional<int32_t> popEntry(Compiler& c) {
  std::optional<int32_t> entry = c.controlStack.pop();
  if (!entry) c.report.report(MessageKind::ListEmpty);
  return entry;
}

// Fills the placeholder just before a forward entry with target. Without
// an entry there is none, and none before entry 0 either: that is the loop
// start that WHILE puts back when it found no BEGIN, taken here by a word
// that closes a forward branch.
void resolveForward(Compiler& c, std::optional<int32_t> entry, int32_t target) {
  if (entry && *entry > 0) c.image.patch(target, *entry - 1);
}

// An instruction and the placeholder of its forward target.
void emitForward(Compiler& c, std::string_view instruction) {
  c.image.emit(instruction);
  c.image.emitNumber(0);
}

// An instruction that branches back to the popped loop start. The pop
// comes between the two cells, so an empty stack is reported there too.
void emitBackward(Compiler& c, std::string_view instruction) {
  c.image.emit(instruction);
  c.image.emitNumber(popEntry(c).value_or(0));
}

}  // namespace

// >R moves the count to the return stack; drjne at NEXT counts it down.
void doFor(Compiler& c) {
  const DictEntry* toR = c.dictionary.find(">R");
  if (toR == nullptr) {
    c.report.report(MessageKind::NoToR);
    return;
  }
  if (!inDefinition(c, "FOR")) return;
  c.image.emit(toR->text);
  c.controlStack.push(c.image.here());
}

void doNext(Compiler& c) {
  if (inDefinition(c, "NEXT")) emitBackward(c, "drjne");
}

void doIf(Compiler& c) {
  if (!inDefinition(c, "IF")) return;
  emitForward(c, "JZ");
  c.controlStack.push(c.image.here());
}

void doElse(Compiler& c) {
  if (!inDefinition(c, "ELSE")) return;
  emitForward(c, "JMP");
  int32_t falsePart = c.image.here();
  resolveForward(c, popEntry(c), falsePart);
  c.controlStack.push(falsePart);
}

void doThen(Compiler& c) { resolveForward(c, popEntry(c), c.image.here()); }

void doBegin(Compiler& c) { c.controlStack.push(c.image.here()); }

void doAgain(Compiler& c) {
  if (inDefinition(c, "AGAIN")) emitBackward(c, "JMP");
}

void doUntil(Compiler& c) {
  if (inDefinition(c, "UNTIL")) emitBackward(c, "JZ");
}

// The exit's entry goes under the loop start, which REPEAT takes first.
void doWhile(Compiler& c) {
  if (!inDefinition(c, "WHILE")) return;
  emitForward(c, "JZ");
  int32_t start = popEntry(c).value_or(0);
  c.controlStack.push(c.image.here());
  c.controlStack.push(start);
}

void doRepeat(Compiler& c) {
  if (!inDefinition(c, "REPEAT")) return;
  emitBackward(c, "JMP");
  resolveForward(c, popEntry(c), c.image.here());
}

}  // namespace zarn
