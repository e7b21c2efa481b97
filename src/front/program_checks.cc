// The hazards of a program that only the whole of it shows: constructs
// left open, a last definition without its ;, and where the startup jump
// goes and what the last cell held. None of them stops a ROM.
#include "front/compile.h"
#include "image/instruction_set.h"
#include "image/rom_text.h"

namespace zarn {

namespace {

void warnAtEnd(Compiler& c, Position end, MessageKind kind, std::string_view name) {
  Message m{kind, MessageFile::Source, end};
  m.name = name;
  c.report.send(m);
}

// The last cell becomes X"0000": normally the RET of main, the last
// definition. Anything else there is lost. A RET there that a ';' outside
// any definition made after main's takes the halt from main's own RET.
void checkLastCell(Compiler& c) {
  int32_t last = c.image.here() - 1;
  if (last == c.strayRet && c.strayAfterMain) {
    Message m{MessageKind::StraySemicolon, MessageFile::Source, c.lastCellAt, ";"};
    m.cell = static_cast<uint32_t>(last);
    c.report.send(m);
    return;
  }
  bool ret = !c.image.isNumber(last) && c.image.text(last) == infoOf(Instruction::Ret).name;
  if (last < 2 || ret) return;
  Message m{MessageKind::LastCellReplaced, MessageFile::Source, c.lastCellAt, c.lastCellWord};
  NumberCell number = formatNumberCell(c.image.isNumber(last) ? c.image.number(last) : 0);
  m.cellText = c.image.isNumber(last) ? number.view() : c.image.text(last);
  m.cell = static_cast<uint32_t>(last);
  c.report.send(m);
}

// main's RET is not the last cell: the last definition's last cell is,
// or, where that definition made none, the last cell of whatever came
// before it.
void warnMainNotLast(Compiler& c) {
  Message m{MessageKind::MainNotLast, MessageFile::Source, c.definitionAt, c.definitionName};
  m.name = c.definitionName;
  const DictEntry* last = c.dictionary.find(c.definitionName);
  int32_t cell = c.image.here() - 1;
  NumberCell number = formatNumberCell(c.image.isNumber(cell) ? c.image.number(cell) : 0);
  if (last != nullptr && last->value == c.image.here()) {
    m.cellText = c.image.isNumber(cell) ? number.view() : c.image.text(cell);
    m.cell = static_cast<uint32_t>(cell);
    m.openedAt = c.lastCellAt;
  }
  c.report.send(m);
}

// The definitions after main made no cell, and nothing else did after
// main's RET but ';'s outside a definition: the halt takes the cell that it
// would take if main were the last definition.
bool mainEndsImage(const Compiler& c) {
  int32_t last = c.image.here() - 1;
  const DictEntry* newest = c.dictionary.find(c.definitionName);
  if (newest == nullptr || newest->value != c.image.here()) return false;
  return last == c.mainRet || (last == c.strayRet && c.strayAfterMain);
}

}  // namespace

void warnAboutProgram(Compiler& c, Position end) {
  if (!c.lookForHazards) return;
  endIdleRun(c);
  warnOpenConstructs(c, 0, MessageKind::OpenAtEnd);
  if (c.compiling) warnAtEnd(c, end, MessageKind::EndsInDefinition, c.definitionName);
  if (c.image.overflowed()) return;  // no ROM: no startup jump, no last cell
  const DictEntry* main = c.dictionary.find("main");
  if (main == nullptr) {
    warnAtEnd(c, end, MessageKind::NoMain, {});
  } else if (main->value == 0 && c.headerMainAt) {
    Message m{MessageKind::MainPrimitive, MessageFile::Header, *c.headerMainAt, "main"};
    c.report.send(m);
  } else if (main->value != 0 && !sameName(c.definitionName, "main") && !mainEndsImage(c)) {
    warnMainNotLast(c);
    return;
  }
  checkLastCell(c);
}

}  // namespace zarn
