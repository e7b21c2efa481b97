// One action per keyword that does something; the table ties them to names.
#pragma once

namespace zarn {

struct Compiler;

// Number base and comments.
void doHex(Compiler& c);
void doDecimal(Compiler& c);
void doLineComment(Compiler& c);
void doParenComment(Compiler& c);

// Wait words: two self-jumps on an input bit, high then low.
void doWaitB0(Compiler& c);
void doWaitB1(Compiler& c);
void doWaitB2(Compiler& c);
void doWaitB3(Compiler& c);

// Colon definitions.
void doColon(Compiler& c);
void doSemicolon(Compiler& c);

// Branches and loops.
void doFor(Compiler& c);
void doNext(Compiler& c);
void doIf(Compiler& c);
void doElse(Compiler& c);
void doThen(Compiler& c);
void doBegin(Compiler& c);
void doAgain(Compiler& c);
void doUntil(Compiler& c);
void doWhile(Compiler& c);
void doRepeat(Compiler& c);

}  // namespace zarn
