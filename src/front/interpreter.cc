// What a word is: a known word, a keyword, a number, or unrecognised, tried
// in that order, so a dictionary entry hides a keyword or number of the
// same spelling.
#include "front/compile.h"

namespace zarn {

namespace {

void compileKnownWord(Compiler& c, const DictEntry& entry) {
  if (!c.compiling) return;
  if (entry.value == 0) {
    c.image.emit(entry.text);
  } else {
    c.image.emit(Instruction::Call);
    c.image.emitNumber(entry.value);
  }
}

// Out of line, so that the loop of a plain compile stays as it is.
[[gnu::noinline]] void noteCells(Compiler& c, std::string_view word, int32_t before) {
  Position at = c.report.wordAt();
  c.listing->noteCells(at.line, before, c.image.here());
  c.listing->noteWord(at, word, before, c.image.here());
}

// A known word or number outside a definition: the first of a run, or one
// more of it.
[[gnu::noinline]] void noteIdleWord(Compiler& c, std::string_view word) {
  if (c.idleWord.empty()) {
    c.idleWord = word;
    c.idleAt = c.report.wordAt();
    c.idleWords = 0;
  } else {
    ++c.idleWords;
  }
}

// What a word is to the run of idle words: one of them, one that a run
// passes over (a comment), or one that ends it. This and the other notes of
// the hazards stay out of line, so that the look-ups of a plain compile are
// inlined into its loop.
[[gnu::noinline]] void noteForIdleRun(Compiler& c, std::string_view word, bool idle) {
  if (idle) {
    noteIdleWord(c, word);
  } else if (!c.idleWord.empty()) {
    endIdleRun(c);
  }
}

// A number outside a definition compiles nothing only where LIT is known;
// without it the number is reported instead.
[[gnu::noinline, gnu::cold]] void noteIdleNumber(Compiler& c, std::string_view word) {
  noteForIdleRun(c, word, !c.compiling && c.dictionary.find("LIT") != nullptr);
}

// What the compile made of each word, for a record that keeps the notes;
// each note is taken in the out-of-line note of the hazards that the word
// meets anyway.
bool keepsNotes(const Compiler& c) { return c.listing && c.listing->keepNotes; }

void noteWordRole(Compiler& c, std::string_view word, WordRole role, int32_t target,
                  int32_t value = 0) {
  c.listing->note(c.report.wordAt(), word.size(), role, target, value);
}

// The dictionary's entries are the header's pairs, in its order, then the
// colon definitions, in theirs.
int32_t definitionOf(const Compiler& c, const DictEntry& entry) {
  return entry.number - static_cast<int32_t>(c.listing->primitives.size());
}

[[gnu::noinline]] void noteKnownWord(Compiler& c, std::string_view word, const DictEntry& entry) {
  noteForIdleRun(c, word, !c.compiling);
  if (!keepsNotes(c)) return;
  if (entry.value == 0) {
    noteWordRole(c, word, WordRole::Primitive, entry.number);
  } else {
    noteWordRole(c, word, WordRole::Call, definitionOf(c, entry));
  }
}

[[gnu::noinline]] void noteNumber(Compiler& c, std::string_view word, int32_t value) {
  noteIdleNumber(c, word);
  if (!keepsNotes(c)) return;
  const DictEntry* lit = c.dictionary.find("LIT");
  int32_t from = !lit ? -1 : lit->value == 0 ? lit->number : -2 - definitionOf(c, *lit);
  noteWordRole(c, word, WordRole::Number, from, value);
}

[[gnu::noinline]] void noteUnknownWord(Compiler& c, std::string_view word) {
  noteForIdleRun(c, word, false);
  if (keepsNotes(c)) noteWordRole(c, word, WordRole::Unknown, -1);
}

// A keyword is noted before it runs, so that the name a : takes is noted
// after it; a comment, once it has run, reaches over the text it passed.
[[gnu::noinline]] void noteKeyword(Compiler& c, std::string_view word, int index) {
  bool comment = isCommentKeyword(index);
  if (!comment) noteForIdleRun(c, word, false);
  if (keepsNotes(c)) {
    noteWordRole(c, word, comment ? WordRole::Comment : WordRole::Keyword, index);
  }
}

[[gnu::noinline]] void noteCommentText(Compiler& c, std::string_view word) {
  std::string_view text = c.cursor.takenSince(word);
  if (text.size() > word.size() && text.back() == '\n') text.remove_suffix(1);
  c.listing->notes.back().length = static_cast<uint32_t>(text.size());
}

// A definition named like a number in the base of its place: every such
// number after it is the definition instead.
[[gnu::noinline, gnu::cold]] void warnNamedLikeNumber(Compiler& c) {
  std::string_view name = c.freshName;
  c.freshName = {};
  if (!parseNumber(name, c.numberBase)) return;
  Message m{MessageKind::NamedLikeNumber, MessageFile::Source, c.report.placeOf(name), name};
  c.report.send(m);
}

}  // namespace

void endIdleRun(Compiler& c) {
  if (c.idleWord.empty()) return;
  Message m{MessageKind::CompilesNothing, MessageFile::Source, c.idleAt, c.idleWord};
  m.words = c.idleWords;
  c.report.send(m);
  c.idleWord.clear();
}

void interpretWord(Compiler& c, std::string_view word) {
  c.badWord = false;
  c.report.setWord(word);
  int32_t before = c.image.here();
  if (const DictEntry* entry = c.dictionary.find(word)) {
    if (c.hazards) noteKnownWord(c, word, *entry);
    compileKnownWord(c, *entry);
  } else if (auto keyword = findKeyword(word)) {
    if (c.hazards) noteKeyword(c, word, *keyword);
    runKeyword(c, *keyword);
    if (c.hazards) {
      if (!c.freshName.empty()) warnNamedLikeNumber(c);
      if (keepsNotes(c) && isCommentKeyword(*keyword)) noteCommentText(c, word);
    }
  } else if (auto value = parseNumber(word, c.numberBase)) {
    if (c.hazards) noteNumber(c, word, *value);
    compileLiteral(c, *value);
  } else {
    if (c.hazards) noteUnknownWord(c, word);
    c.report.report(MessageKind::UnknownWord);
    c.badWord = true;
  }
  if (c.hazards && c.image.here() != before) {
    c.lastCellAt = c.report.wordAt();
    if (c.listing) noteCells(c, word, before);
  }
}

}  // namespace zarn
