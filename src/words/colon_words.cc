// : and ; open and close a colon definition.
#include "words/compiler.h"
#include "words/keyword_actions.h"

namespace zarn {

namespace {

// A definition takes its name over from whatever had it before: say so.
void warnHiding(Compiler& c, std::string_view name) {
  Message m = c.report.about(MessageKind::HidesDefinition);
  m.word = name;
  m.at = c.report.placeOf(name);
  if (const DictEntry* known = c.dictionary.find(name)) {
    if (known->value == 0) {
      m.kind = MessageKind::HidesPrimitive;
      m.other = known->text;
    } else {
      m.count = static_cast<uint32_t>(known->value);
    }
  } else if (auto keyword = findKeyword(name)) {
    m.kind = MessageKind::HidesKeyword;
    m.keyword = keywordName(*keyword);
  } else {
    return;
  }
  c.report.send(m);
}

}  // namespace

// The name is the next word of the same piece. It is taken whatever it is,
// so a definition named like a keyword or a number takes that word over.
void doColon(Compiler& c) {
  auto name = c.cursor.nextWord();
  if (!name) {
    c.report.report(MessageKind::MissingName);
    return;
  }
  if (c.hazards) warnHiding(c, *name);
  c.compiling = true;
  c.definitionName = c.dictionary.add(*name, *name, c.image.here());
  if (c.hazards) {
    c.definitionAt = c.report.placeOf(*name);
    c.definitionDepth = c.controlStack.depth();
    if (c.listing) c.listing->startDefinition(*name, c.image.here());
  }
}

void doSemicolon(Compiler& c) {
  if (c.hazards && c.compiling) {
    warnOpenConstructs(c, c.definitionDepth, MessageKind::OpenAtSemicolon);
  }
  c.compiling = false;
  c.image.emit(Instruction::Ret);
  if (c.listing) c.listing->endDefinition(c.image.here() - 1);
}

}  // namespace zarn
