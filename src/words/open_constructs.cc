// Constructs still open where a definition or the source ends: each is
// warned of once, at the word that opened it, by the word that would close it.
#include "words/compiler.h"

namespace zarn {

namespace {

void warnOpenConstruct(Compiler& c, size_t i, MessageKind kind) {
  ControlTag tag = c.controlStack.tag(i);
  // A loop start put back by a WHILE with no BEGIN was reported there.
  if (tag.reported || tag.noBegin) return;
  c.controlStack.markReported(i);
  // The word as the table spells it, which is as long as the one written.
  Message m{kind, MessageFile::Source, tag.at, openerName(tag.kind)};
  m.keyword = m.word;
  m.closer = closerName(tag.kind);
  c.report.send(m);
}

bool before(Position a, Position b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

}  // namespace

// In the order of the source: a WHILE's exit lies under the loop start
// that came before it.
void warnOpenConstructs(Compiler& c, size_t from, MessageKind kind) {
  for (size_t i = from; i < c.controlStack.depth(); ++i) {
    if (i + 1 < c.controlStack.depth() && c.controlStack.tag(i).kind == Construct::While &&
        before(c.controlStack.tag(i + 1).at, c.controlStack.tag(i).at)) {
      warnOpenConstruct(c, i + 1, kind);
      warnOpenConstruct(c, i, kind);
      ++i;
      continue;
    }
    warnOpenConstruct(c, i, kind);
  }
}

}  // namespace zarn
