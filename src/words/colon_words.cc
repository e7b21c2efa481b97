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
      m.cellText = known->text;
    } else {
      m.cell = static_cast<uint32_t>(known->value);
    }
  } else if (auto keyword = findKeyword(name)) {
    // A keyword that compiles nothing loses nothing to a definition.
    if (!keywordActs(*keyword)) return;
    m.kind = MessageKind::HidesKeyword;
    m.keyword = keywordName(*keyword);
  } else {
    c.freshName = name;
    return;
  }
  c.report.send(m);
}

// A : while a definition is open: that one gets no RET.
void warnColonInDefinition(Compiler& c, std::string_view name) {
  Message m = c.report.about(MessageKind::ColonInDefinition);
  m.name = name;
  m.openName = c.definitionName;
  m.openedAt = c.definitionAt;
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
  if (c.lookForHazards) {
    if (c.compiling) warnColonInDefinition(c, *name);
    warnHiding(c, *name);
    c.newName = *name;
    if (sameName(*name, "LIT") && c.dictionary.find("LIT") == nullptr) c.litIsColon = true;
  }
  c.compiling = true;
  c.definitionName = c.dictionary.add(*name, *name, c.image.here());
  if (c.lookForHazards) {
    c.definitionAt = c.report.placeOf(*name);
    c.definitionDepth = c.controlStack.depth();
    if (c.listing) c.listing->startDefinition(c.definitionName, c.image.here(), c.definitionAt);
  }
}

// Outside a definition a ; compiles a RET all the same, which no
// definition ends with; where it is the last cell, main's RET is not.
void doSemicolon(Compiler& c) {
  if (c.lookForHazards) {
    int32_t here = c.image.here();
    if (c.compiling) {
      warnOpenConstructs(c, c.definitionDepth, MessageKind::OpenAtSemicolon);
      if (sameName(c.definitionName, "main")) c.mainRet = here;
    } else {
      c.strayAfterMain = here - 1 == c.mainRet || (here - 1 == c.strayRet && c.strayAfterMain);
      c.strayRet = here;
    }
  }
  c.compiling = false;
  c.image.emit(Instruction::Ret);
  if (c.listing) c.listing->endDefinition(c.image.here() - 1);
}

}  // namespace zarn
