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
    c.idleWordCountAfter = 0;
  } else {
    ++c.idleWordCountAfter;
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

// One more word of a run, the commonest case of a source's idle words, is
// counted in line; the rest goes out of line.
void noteIdle(Compiler& c, std::string_view word, bool idle) {
  if (idle && !c.idleWord.empty()) {
    ++c.idleWordCountAfter;
  } else if (idle || !c.idleWord.empty()) {
    noteForIdleRun(c, word, idle);
  }
}

// Whether LIT is a known word. No name is ever dropped from the dictionary,
// so once it is found it is not looked for again.
bool litKnown(Compiler& c) {
  if (!c.litKnown) c.litKnown = c.dictionary.find("LIT") != nullptr;
  return c.litKnown;
}

// A number outside a definition compiles nothing only where LIT is known;
// without it the number is reported instead.
void noteIdleNumber(Compiler& c, std::string_view word) {
  noteIdle(c, word, !c.compiling && litKnown(c));
}

// A definition named like a number in the base of its place: every such
// number after it is the definition instead. One named in base 10 like a
// number that only base 16 reads (ADD) is the definition there too: its
// first call in base 16 is warned of.
[[gnu::noinline, gnu::cold]] void warnNamedLikeNumber(Compiler& c) {
  std::string_view name = c.newName;
  bool fresh = !c.freshName.empty();
  c.newName = {};
  c.freshName = {};
  Position at = c.report.placeOf(name);
  if (!parseNumber(name, c.numberBase)) {
    if (c.numberBase == 10 && parseNumber(name, 16)) c.hexNamed[c.definitionName.data()] = at;
    return;
  }
  if (!fresh) return;  // a name that hides another is warned of as such
  Message m{MessageKind::NamedLikeNumber, MessageFile::Source, at, name};
  c.report.send(m);
}

// The first call in base 16 of a definition that hexNamed holds.
[[gnu::noinline, gnu::cold]] void warnHexNamedCall(Compiler& c, const DictEntry& entry) {
  auto named = c.hexNamed.find(entry.text.data());
  if (named == c.hexNamed.end()) return;
  Message m = c.report.about(MessageKind::CallLikeNumber);
  m.openedAt = named->second;
  c.report.send(m);
  c.hexNamed.erase(named);
}

// What the compile made of each word, in the record's notes: only in the
// compile that notes them, whose interpreter is built apart from the plain
// one.
void noteWordRole(Compiler& c, std::string_view word, WordRole role, int32_t target,
                  int32_t value = 0, LitSource lit = LitSource::None) {
  c.listing->note(c.report.wordAt(), word.size(), role, target, value, lit);
}

void noteKnownWord(Compiler& c, std::string_view word, const DictEntry& entry) {
  WordRole role = entry.value == 0 ? WordRole::Primitive : WordRole::Call;
  noteWordRole(c, word, role, c.listing->entryIndex(entry));
}

void noteNumber(Compiler& c, std::string_view word, int32_t value) {
  int32_t from = -1;
  LitSource source = LitSource::None;
  if (const DictEntry* lit = c.dictionary.find("LIT")) {
    from = c.listing->entryIndex(*lit);
    if (from >= 0) source = lit->value == 0 ? LitSource::Primitive : LitSource::Definition;
  }
  noteWordRole(c, word, WordRole::Number, from, value, source);
}

// A keyword is noted before it runs, so that the name a : takes is noted
// after it; once a comment has run, its note reaches over the text it
// passed, up to its line end.
void noteKeyword(Compiler& c, std::string_view word, int index) {
  bool comment = isCommentKeyword(index);
  noteWordRole(c, word, comment ? WordRole::Comment : WordRole::Keyword, index);
}

void noteCommentText(Compiler& c, std::string_view word, int index) {
  if (!isCommentKeyword(index)) return;
  std::string_view text = c.cursor.takenSince(word);
  if (text.size() > word.size() && text.back() == '\n') text.remove_suffix(1);
  c.listing->notes.back().length = static_cast<uint32_t>(text.size());
}

}  // namespace

void endIdleRun(Compiler& c) {
  if (c.idleWord.empty()) return;
  Message m{MessageKind::CompilesNothing, MessageFile::Source, c.idleAt, c.idleWord};
  m.wordCountAfter = c.idleWordCountAfter;
  c.report.send(m);
  c.idleWord.clear();
}

template <bool kNotes>
void interpretWord(Compiler& c, std::string_view word) {
  c.badWord = false;
  c.report.setWord(word);
  int32_t before = c.image.here();
  bool keywordRan = false;
  if (const DictEntry* entry = c.dictionary.find(word)) {
    if (c.lookForHazards) {
      noteIdle(c, word, !c.compiling);
      if (c.numberBase == 16 && c.compiling && !c.hexNamed.empty()) warnHexNamedCall(c, *entry);
    }
    if constexpr (kNotes) noteKnownWord(c, word, *entry);
    compileKnownWord(c, *entry);
  } else if (auto keyword = findKeyword(word)) {
    if (c.lookForHazards && !isCommentKeyword(*keyword)) noteIdle(c, word, false);
    if constexpr (kNotes) noteKeyword(c, word, *keyword);
    runKeyword(c, *keyword);
    keywordRan = true;
    if (c.lookForHazards && !c.newName.empty()) warnNamedLikeNumber(c);
    if constexpr (kNotes) noteCommentText(c, word, *keyword);
  } else if (auto value = parseNumber(word, c.numberBase)) {
    if (c.lookForHazards) noteIdleNumber(c, word);
    if constexpr (kNotes) noteNumber(c, word, *value);
    compileLiteral(c, *value);
  } else {
    if (c.lookForHazards) noteIdle(c, word, false);
    if constexpr (kNotes) noteWordRole(c, word, WordRole::Unknown, -1);
    c.report.report(MessageKind::UnknownWord);
    c.badWord = true;
  }
  // Outside a definition only a keyword makes cells: most idle words need
  // no look at the image.
  if (c.lookForHazards && (c.compiling || keywordRan) && c.image.here() != before) {
    c.lastCellAt = c.report.wordAt();
    c.lastCellWord = word;
    if (c.listing) noteCells(c, word, before);
  }
}

template void interpretWord<false>(Compiler& c, std::string_view word);
template void interpretWord<true>(Compiler& c, std::string_view word);

}  // namespace zarn
