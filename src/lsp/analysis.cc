#include "lsp/analysis.h"

#include <algorithm>

#include "common/file_names.h"
#include "common/limits.h"
#include "front/compile_files.h"
#include "image/header_file.h"
#include "image/rom_text.h"
#include "lsp/text_positions.h"
#include "platform/text_reader.h"
#include "words/compiler.h"

namespace zarn::lsp {

namespace {

// Receives nothing: the check adapter has the diagnostics. The hazards are
// wanted, since the listing is recorded only in a compile that looks for
// them.
class NoMessages : public Messages {
 public:
  void echo(std::string_view) override {}
  void report(const Message&) override {}
  bool wantsHazards() const override { return true; }
};

// Where each pair's name stands in the header's bytes.
std::vector<Primitive> primitivesOf(const std::vector<HeaderPair>& pairs, std::string_view header) {
  CompilerLines lines(header);
  std::vector<Primitive> out;
  out.reserve(pairs.size());
  for (const HeaderPair& p : pairs) {
    out.push_back({p.name, p.text, lines.offset(p.at.line, p.at.column), p.name.size()});
  }
  return out;
}

// The words from the compile's notes, at their byte offsets; a definition
// runs from the first to the last word that belongs to it (its : to its ;
// or its last word), and its callers are the definitions its calls
// belong to.
void readNotes(Analysis& a, const ListingRecord& record, std::string_view source) {
  a.definitions.reserve(record.definitions.size());
  for (const DefinitionRecord& d : record.definitions) {
    a.definitions.push_back({d.name, 0, 0, 0, 0, d.first, d.last, {}});
  }
  std::vector<bool> started(a.definitions.size());
  CompilerLines lines(source);
  a.words.reserve(record.notes.size());
  for (const WordNote& n : record.notes) {
    auto offset = static_cast<uint32_t>(lines.offset(n.at.line, n.at.column));
    a.words.push_back({offset, n.length, n.role, n.lit, n.target, n.value, n.within});
    if (n.within < 0) continue;
    Definition& d = a.definitions[static_cast<size_t>(n.within)];
    if (!started[static_cast<size_t>(n.within)]) d.start = offset;
    started[static_cast<size_t>(n.within)] = true;
    d.end = std::max(d.end, offset + n.length);
    if (n.role == WordRole::DefinitionName) {
      d.nameOffset = offset;
      d.nameLength = n.length;
    } else if (n.role == WordRole::Call) {
      std::vector<int>& callers = a.definitions[static_cast<size_t>(n.target)].callers;
      if (std::find(callers.begin(), callers.end(), n.within) == callers.end()) {
        callers.push_back(n.within);
      }
    }
  }
}

}  // namespace

std::vector<Primitive> readPrimitives(std::string_view header) {
  Dictionary dictionary;
  MemorySource bytes{std::string(header)};
  TextReader reader(bytes);
  std::vector<HeaderPair> pairs;
  loadHeader(dictionary, reader, &pairs);
  return primitivesOf(pairs, header);
}

Analysis analyse(std::string_view header, std::string_view source) {
  // The editor's text compiled under a name of its own, in memory.
  const std::string program = "program";
  MemoryFileSystem files;
  files.files[kHeaderFileName] = std::string(header);
  files.files[withSuffix(program, kSourceSuffix)] = std::string(source);
  NoMessages messages;
  NoKeyboard keyboard;
  Compiler c(messages, keyboard);
  ListingRecord record;
  record.keepNotes = true;
  c.listing = &record;
  compileNotedWithoutRom(c, files, program);
  Analysis a;
  a.primitives = primitivesOf(record.primitives, header);
  readNotes(a, record, source);
  return a;
}

bool targetHolds(const Analysis& a, const Word& w) {
  auto in = [](int k, size_t n) { return k >= 0 && static_cast<size_t>(k) < n; };
  switch (w.kind) {
    case WordKind::DefinitionName:
    case WordKind::Call: return in(w.target, a.definitions.size());
    case WordKind::Primitive: return in(w.target, a.primitives.size());
    case WordKind::Number:
      switch (w.lit) {
        case LitSource::None: return w.target == -1;
        case LitSource::Primitive: return in(w.target, a.primitives.size());
        case LitSource::Definition: return in(w.target, a.definitions.size());
      }
      return false;
    case WordKind::Keyword:
    case WordKind::Comment: return in(w.target, kKeywordCount);
    case WordKind::Unknown: return w.target == -1;
  }
  return false;
}

const Word* wordAt(const Analysis& a, size_t offset) {
  auto it = std::upper_bound(a.words.begin(), a.words.end(), offset,
                             [](size_t o, const Word& w) { return o < w.offset; });
  if (it == a.words.begin()) return nullptr;
  --it;
  return offset <= size_t{it->offset} + it->length ? &*it : nullptr;
}

std::vector<std::string> literalCells(const Analysis& a, const Word& number) {
  if (!fitsRomWord(number.value) || number.lit == LitSource::None) return {};
  auto k = static_cast<size_t>(number.target);
  std::string first = number.lit == LitSource::Primitive ? a.primitives[k].text
                                                          : a.definitions[k].name;
  NumberCell cell = formatNumberCell(static_cast<uint16_t>(number.value));
  return {first, std::string(cell.view())};
}

}  // namespace zarn::lsp
