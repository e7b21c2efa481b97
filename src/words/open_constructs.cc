// Constructs still open where a definition or the source ends: each is
// warned of once, at the word that opened it, by the word that would close it.
#include "words/compiler.h"

namespace zarn {

void warnOpenConstructs(Compiler& c, size_t from, MessageKind kind) {
  for (size_t i = from; i < c.controlStack.depth(); ++i) {
    ControlTag& tag = c.controlStack.tag(i);
    if (tag.reported) continue;
    tag.reported = true;
    Message m{kind, MessageFile::Source, tag.at};
    m.keyword = openerName(tag.kind);
    m.other = closerName(tag.kind);
    c.report.send(m);
  }
}

}  // namespace zarn
