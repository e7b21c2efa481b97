// Branches and loops. A branch is an instruction cell and a number cell
// holding its absolute target. A forward branch is compiled with target 0
// and its ControlStack entry is the index just after that placeholder; the
// word that ends the construct patches cell entry - 1. A popped 0 (the
// stack was empty) would patch cell -1: the image ignores a patch outside
// its cells.
#include <string>

#include "front/compiler.h"
#include "words/keyword_actions.h"

namespace zarn {

namespace {

// Words that make sense only inside a definition say so outside one.
bool inDefinition(Compiler& c, std::string_view word) {
  if (c.compiling) return true;
  c.console.framed(std::string(word) + " must be in colon definition");
  return false;
}

// An instruction and the placeholder of its forward target.
void emitForward(Compiler& c, std::string_view instruction) {
  c.image.emit(instruction);
  c.image.emitNumber(0);
}

// An instruction that branches back to the popped loop start. The pop
// comes between the two cells, so "List empty" does too.
void emitBackward(Compiler& c, std::string_view instruction) {
  c.image.emit(instruction);
  c.image.emitNumber(c.controlStack.pop());
}

}  // namespace

// >R moves the count to the return stack; drjne at NEXT counts it down.
void doFor(Compiler& c) {
  const DictEntry* toR = c.dictionary.find(">R");
  if (toR == nullptr) {
    c.console.framed("Can't find >R in dictionary");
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
  c.image.patch(falsePart, c.controlStack.pop() - 1);
  c.controlStack.push(falsePart);
}

void doThen(Compiler& c) {
  int32_t entry = c.controlStack.pop();
  c.image.patch(c.image.here(), entry - 1);
}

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
  int32_t start = c.controlStack.pop();
  c.controlStack.push(c.image.here());
  c.controlStack.push(start);
}

void doRepeat(Compiler& c) {
  if (!inDefinition(c, "REPEAT")) return;
  emitBackward(c, "JMP");
  int32_t exit = c.controlStack.pop();
  c.image.patch(c.image.here(), exit - 1);
}

}  // namespace zarn
