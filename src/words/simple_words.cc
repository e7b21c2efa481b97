// HEX, DECIMAL, the two comments and the wait words.
#include "words/compiler.h"
#include "words/keyword_actions.h"

namespace zarn {

void doHex(Compiler& c) { c.numberBase = 16; }
void doDecimal(Compiler& c) { c.numberBase = 10; }

// \ ends its comment at the end of its piece, not of its line.
// A piece that ends before its line does leaves the rest of the line to
// the next piece, whose words are compiled.
void doLineComment(Compiler& c) {
  c.cursor.skipRest();
  if (c.lookForHazards && !c.pieceEndsLine) c.commentCut = true;
}

// ( skips up to and including the next ) of the same piece.
// One that meets the end of a piece before its line ends leaves the rest
// of the line to the next piece, whose words are compiled.
void doParenComment(Compiler& c) {
  Position at = c.lookForHazards ? c.report.wordAt() : Position();
  c.cursor.textUpToParen();
  if (c.lookForHazards && !c.pieceEndsLine && !c.cursor.afterParen()) c.parenCut = at;
}

namespace {

// JBnHI jumps while input bit n is high, JBnLO while it is low; each one
// jumps to its own cell, so together they hold the processor until the bit
// has gone low and then high again.
void compileWait(Compiler& c, Instruction high, Instruction low) {
  c.image.emit(high);
  c.image.emitNumber(c.image.here() - 1);
  c.image.emit(low);
  c.image.emitNumber(c.image.here() - 1);
}

}  // namespace

void doWaitB0(Compiler& c) { compileWait(c, Instruction::Jb0Hi, Instruction::Jb0Lo); }
void doWaitB1(Compiler& c) { compileWait(c, Instruction::Jb1Hi, Instruction::Jb1Lo); }
void doWaitB2(Compiler& c) { compileWait(c, Instruction::Jb2Hi, Instruction::Jb2Lo); }
void doWaitB3(Compiler& c) { compileWait(c, Instruction::Jb3Hi, Instruction::Jb3Lo); }

}  // namespace zarn
