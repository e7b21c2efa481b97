#include "lsp/analysis.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "common/characters.h"
#include "driver/run.h"
#include "front/compile.h"
#include "image/listing_record.h"
#include "lsp/text_positions.h"
#include "words/compiler.h"

namespace zarn::lsp {

namespace {

constexpr char kCtrlZ = '\x1a';

// Receives nothing: the check adapter has the diagnostics. The hazards are
// wanted, since the listing is recorded only in a compile that looks for
// them.
class NoMessages : public Messages {
 public:
  void echo(std::string_view) override {}
  void report(const Message&) override {}
  bool wantsHazards() const override { return true; }
};

}  // namespace

// The text of a header ends at a byte 26.
std::vector<Primitive> readPrimitives(std::string_view header) {
  header = header.substr(0, std::min(header.size(), header.find(kCtrlZ)));
  std::vector<Primitive> out;
  size_t i = 0;
  auto token = [&](size_t& start) {
    while (i < header.size() && isHeaderSeparator(header[i])) ++i;
    start = i;
    while (i < header.size() && !isHeaderSeparator(header[i])) ++i;
    return header.substr(start, i - start);
  };
  for (;;) {
    size_t nameAt = 0;
    size_t textAt = 0;
    std::string_view name = token(nameAt);
    if (name.empty() || name == "END") break;
    std::string_view text = token(textAt);
    if (text.empty()) break;
    out.push_back({std::string(name), std::string(text), nameAt, name.size()});
  }
  return out;
}

namespace {

// The walk over the pieces the compile read, with the state of the
// interpreter that decides what a word is.
class Walk {
 public:
  Walk(Analysis& a, const ListingRecord& record) : a_(a), record_(record) {
    for (size_t k = 0; k < a.primitives.size(); ++k) {
      // The text carries the primitive's index: the walk needs to know
      // which pair a use is bound to, not what it compiles.
      dictionary_.add(a.primitives[k].name, std::to_string(k), 0);
    }
  }

  void piece(std::string_view text, size_t start);
  // The end of the source closes a definition still open.
  void finish();

 private:
  void word(std::string_view w);
  void keyword(int index, std::string_view w);
  void colon(std::string_view w, size_t before);
  int litTarget() const;
  void closeDefinition(size_t end);
  size_t offsetOf(std::string_view w) const {
    return pieceStart_ + static_cast<size_t>(w.data() - piece_.data());
  }
  void add(std::string_view w, WordKind kind, int target, int32_t value = 0) {
    a_.words.push_back({static_cast<uint32_t>(offsetOf(w)), static_cast<uint32_t>(w.size()),
                        kind, target, value, open_});
    lastEnd_ = offsetOf(w) + w.size();
  }

  Analysis& a_;
  const ListingRecord& record_;
  Dictionary dictionary_;
  WordCursor cursor_;
  std::string_view piece_;
  size_t pieceStart_ = 0;
  int base_ = 10;
  int open_ = -1;  // the definition being compiled
  size_t lastEnd_ = 0;
};

void Walk::piece(std::string_view text, size_t start) {
  piece_ = text;
  pieceStart_ = start;
  cursor_.reset(text);
  while (auto w = cursor_.nextWord()) word(*w);
}

// A known word, a keyword, a number, or unrecognised, in that order.
void Walk::word(std::string_view w) {
  if (const DictEntry* entry = dictionary_.find(w)) {
    if (entry->value == 0) {
      int k = 0;
      std::from_chars(entry->text.data(), entry->text.data() + entry->text.size(), k);
      add(w, WordKind::Primitive, k);
      return;
    }
    int target = entry->value - 1;
    add(w, WordKind::Call, target);
    if (open_ >= 0) {
      std::vector<int>& callers = a_.definitions[target].callers;
      if (std::find(callers.begin(), callers.end(), open_) == callers.end()) {
        callers.push_back(open_);
      }
    }
  } else if (auto index = findKeyword(w)) {
    keyword(*index, w);
  } else if (auto value = parseNumber(w, base_)) {
    add(w, WordKind::Number, litTarget(), *value);
  } else {
    add(w, WordKind::Unknown, -1);
  }
}

void Walk::keyword(int index, std::string_view w) {
  std::string_view name = keywordName(index);
  if (name == "\\" || name == "(") {
    std::optional<std::string_view> text;
    if (name == "\\") {
      cursor_.skipRest();
    } else {
      text = cursor_.textUpToParen();
    }
    size_t end = piece_.size();
    if (text) {
      end = static_cast<size_t>(text->data() + text->size() - piece_.data());
      if (end < piece_.size()) ++end;  // its )
    }
    if (end > 0 && piece_[end - 1] == '\n') --end;
    size_t from = static_cast<size_t>(w.data() - piece_.data());
    add(piece_.substr(from, std::max(end, from + w.size()) - from), WordKind::Comment, index);
    return;
  }
  size_t before = lastEnd_;
  add(w, WordKind::Keyword, index);
  if (name == ":") {
    colon(w, before);
  } else if (name == ";") {
    if (open_ >= 0) closeDefinition(lastEnd_);
  } else if (name == "HEX") {
    base_ = 16;
  } else if (name == "DECIMAL") {
    base_ = 10;
  }
}

// The name is the next word of the piece, whatever it is.
void Walk::colon(std::string_view w, size_t before) {
  auto name = cursor_.nextWord();
  if (!name) return;
  if (open_ >= 0) closeDefinition(before);
  size_t k = a_.definitions.size();
  int32_t first = 0;
  int32_t last = -1;
  if (k < record_.definitions.size()) {
    first = record_.definitions[k].first;
    last = record_.definitions[k].last;
  }
  a_.definitions.push_back(
      {std::string(*name), offsetOf(*name), name->size(), offsetOf(w), 0, first, last, {}});
  dictionary_.add(*name, *name, static_cast<int32_t>(k + 1));
  open_ = -1;
  add(*name, WordKind::DefinitionName, static_cast<int>(k));
  open_ = static_cast<int>(k);
}

// What a literal's first cell is taken from: the newest LIT, a primitive
// (its index) or a definition (-2 - its index); -1 for none.
int Walk::litTarget() const {
  const DictEntry* lit = dictionary_.find("LIT");
  if (!lit) return -1;
  if (lit->value != 0) return -2 - (lit->value - 1);
  int k = 0;
  std::from_chars(lit->text.data(), lit->text.data() + lit->text.size(), k);
  return k;
}

void Walk::closeDefinition(size_t end) {
  a_.definitions[open_].end = std::max(end, a_.definitions[open_].nameOffset);
  open_ = -1;
}

void Walk::finish() {
  if (open_ >= 0) closeDefinition(lastEnd_);
}

}  // namespace

Analysis analyse(std::string_view header, std::string_view source) {
  Analysis a;
  a.primitives = readPrimitives(header);

  MemoryFileSystem files;
  files.files["ZARN.HED"] = std::string(header);
  files.files["program.zsf"] = std::string(source);
  NoMessages messages;
  NoKeyboard keyboard;
  Compiler c(messages, keyboard);
  ListingRecord record;
  record.keepPieces = true;
  c.listing = &record;
  compileWithoutRom(c, files, "program");
  // The walk's header must be the compile's, pair for pair.
  bool same = record.primitives.size() == a.primitives.size();
  for (size_t k = 0; same && k < a.primitives.size(); ++k) {
    same = record.primitives[k].name == a.primitives[k].name &&
           record.primitives[k].text == a.primitives[k].text;
  }
  if (!same) a.primitives.clear();

  CompilerLines lines(source);
  Walk walk(a, record);
  for (const SourcePiece& piece : record.pieces) {
    walk.piece(piece.text, lines.offset(piece.at.line, piece.at.column));
  }
  walk.finish();
  return a;
}

const Word* wordAt(const Analysis& a, size_t offset) {
  auto it = std::upper_bound(a.words.begin(), a.words.end(), offset,
                             [](size_t o, const Word& w) { return o < w.offset; });
  if (it == a.words.begin()) return nullptr;
  --it;
  return offset <= size_t{it->offset} + it->length ? &*it : nullptr;
}

std::vector<std::string> literalCells(const Analysis& a, const Word& number) {
  if (number.value < -32768 || number.value > 65535 || number.target == -1) return {};
  std::string first = number.target >= 0
                          ? a.primitives[static_cast<size_t>(number.target)].text
                          : a.definitions[static_cast<size_t>(-2 - number.target)].name;
  NumberCell cell = formatNumberCell(static_cast<uint16_t>(number.value));
  return {first, std::string(cell.view())};
}

}  // namespace zarn::lsp
