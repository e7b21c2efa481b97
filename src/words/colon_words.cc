// : and ; open and close a colon definition.
#include "front/compiler.h"
#include "words/keyword_actions.h"

namespace zarn {

// The name is the next word of the same piece. It is taken whatever it is,
// so a definition named like a keyword or a number takes that word over.
void doColon(Compiler& c) {
  auto name = c.cursor.nextWord();
  if (!name) {
    c.report.report(MessageKind::MissingName);
    return;
  }
  c.compiling = true;
  c.dictionary.add(*name, *name, c.image.here());
}

void doSemicolon(Compiler& c) {
  c.compiling = false;
  c.image.emit("RET");
}

}  // namespace zarn
