// What the editor asks about a source: its outline, where a word is
// defined and used, what a word is, what may be typed, and the kind of
// each word for its colour.
#include <algorithm>
#include <set>

#include "common/file_names.h"
#include "common/hex.h"
#include "common/letter_case.h"
#include "common/limits.h"
#include "image/rom_text.h"
#include "words/keyword_table.h"
#include "lsp/server.h"
#include "lsp/token_legend.h"

namespace zarn::lsp {

namespace {

// Why a request about a document, or a place in it, is refused.
constexpr const char* kNotOpen = "the document is not open";
constexpr const char* kNoPosition = "the document is not open or the position is not in it";

// The protocol's SymbolKind and CompletionItemKind.
constexpr int kSymbolFunction = 12;
constexpr int kSymbolConstant = 14;
constexpr int kCompletionFunction = 3;
constexpr int kCompletionKeyword = 14;
constexpr int kCompletionOperator = 24;

// A cell's address as its number cell X"hhhh".
std::string cellText(int32_t address) {
  return std::string(formatNumberCell(static_cast<uint16_t>(address)).view());
}

// A value in hexadecimal with its sign: -1 is -1, its cell X"ffff".
std::string signedHex(int32_t v) {
  int64_t magnitude = v < 0 ? -int64_t{v} : int64_t{v};
  return (v < 0 ? "-" : "") + hex(static_cast<uint32_t>(magnitude));
}

std::string cellRange(const Definition& d) {
  if (d.last < d.first) return "no cells, at cell " + std::to_string(d.first);
  int32_t n = d.last - d.first + 1;
  return "cells " + std::to_string(d.first) + " to " + std::to_string(d.last) + " (" +
         cellText(d.first) + " to " + cellText(d.last) + "), " + std::to_string(n) +
         (n == 1 ? " cell" : " cells");
}

std::string code(std::string_view text) {
  // A backtick inside needs a longer fence around it.
  std::string fence = text.find('`') == std::string_view::npos ? "`" : "`` ";
  std::string close = fence == "`" ? "`" : " ``";
  return fence + std::string(text) + close;
}

// What a keyword compiles, from its row of the keyword table.
std::string keywordText(int index) {
  const KeywordRow& row = keywordRow(index);
  if (!row.compiles.empty()) return std::string(row.compiles);
  return "is accepted and compiles nothing; " + std::string(row.hint);
}

std::string callersText(const Analysis& a, const Definition& d) {
  if (d.callers.empty()) return "called by no definition";
  std::string s = "called by ";
  for (size_t i = 0; i < d.callers.size(); ++i) {
    if (i > 0) s += ", ";
    s += code(a.definitions[static_cast<size_t>(d.callers[i])].name);
  }
  return s;
}

std::string hoverText(const Document& doc, const Word& w) {
  const Analysis& a = doc.analysis;
  std::string_view spelling = std::string_view(doc.text).substr(w.offset, w.length);
  switch (w.kind) {
    case WordKind::DefinitionName:
    case WordKind::Call: {
      const Definition& d = a.definitions[static_cast<size_t>(w.target)];
      return code(d.name) + ": colon definition, " + cellRange(d) + "; " + callersText(a, d);
    }
    case WordKind::Primitive: {
      const Primitive& p = a.primitives[static_cast<size_t>(w.target)];
      uint32_t line = doc.headerLines->position(p.offset, Encoding::Utf8).line + 1;
      return code(p.name) + ": header primitive, compiles the cell " + code(p.text) +
             " (" + doc.headerName + " line " + std::to_string(line) + ")";
    }
    case WordKind::Keyword:
      return code(keywordName(w.target)) + ": keyword, " + keywordText(w.target);
    case WordKind::Number: {
      std::string s = code(spelling) + ": number " + std::to_string(w.value) + ", hex " +
                      signedHex(w.value);
      if (!fitsRomWord(w.value)) return s + "; no ROM word holds it";
      std::vector<std::string> cells = literalCells(a, w);
      if (cells.empty()) return s + "; no LIT in the header to compile it";
      s += "; compiles the cells " + code(cells[0]) + " " + code(cells[1]);
      if (w.within < 0) s += " inside a definition, nothing here";
      return s;
    }
    case WordKind::Comment:
    case WordKind::Unknown: return {};
  }
  return {};
}

}  // namespace

const Word* Server::wordAtPosition(const Json& params, Document** doc) {
  *doc = document(params);
  std::optional<LspPosition> at = positionMember(params, "position");
  if (!*doc || !at || (*doc)->kind != DocumentKind::Source) return nullptr;
  std::optional<size_t> offset = (*doc)->lines->offset(*at, encoding_);
  return offset ? wordAt((*doc)->analysis, *offset) : nullptr;
}

Json Server::primitiveLocation(const Document& doc, int index) const {
  const Primitive& p = doc.analysis.primitives[static_cast<size_t>(index)];
  return {{"uri", doc.headerUri}, {"range", range(*doc.headerLines, p.offset, p.offset + p.length)}};
}

Reply Server::documentSymbol(const Json& params) {
  Document* doc = document(params);
  if (!doc) return failure(kInvalidParams, kNotOpen);
  JsonArrayText symbols;
  if (doc->kind == DocumentKind::Header) {
    // A header's outline: its primitives, each with the text of its cell.
    for (const Primitive& p : readPrimitives(doc->text)) {
      if (symbols.size() == kMaxEntries) break;
      Json r = range(*doc->lines, p.offset, p.offset + p.length);
      symbols.push({{"name", p.name}, {"detail", p.text}, {"kind", kSymbolConstant},
                    {"range", r}, {"selectionRange", r}});
    }
    return resultText(std::move(symbols).take());
  }
  if (doc->kind != DocumentKind::Source) return resultText(std::move(symbols).take());
  for (const Definition& d : doc->analysis.definitions) {
    if (symbols.size() == kMaxEntries) break;
    symbols.push({{"name", d.name},
                  {"detail", cellRange(d)},
                  {"kind", kSymbolFunction},
                  {"range", range(*doc->lines, d.start, d.end)},
                  {"selectionRange", range(*doc->lines, d.nameOffset, d.nameOffset + d.nameLength)}});
  }
  return resultText(std::move(symbols).take());
}

Reply Server::definition(const Json& params) {
  Document* doc = nullptr;
  const Word* w = wordAtPosition(params, &doc);
  if (!doc) return failure(kInvalidParams, kNoPosition);
  if (!w) return {nullptr};
  if (w->kind == WordKind::Call || w->kind == WordKind::DefinitionName) {
    const Definition& d = doc->analysis.definitions[static_cast<size_t>(w->target)];
    return {{{"uri", doc->uri},
             {"range", range(*doc->lines, d.nameOffset, d.nameOffset + d.nameLength)}}};
  }
  if (w->kind == WordKind::Primitive && !doc->headerUri.empty()) {
    return {primitiveLocation(*doc, w->target)};
  }
  return {nullptr};
}

Reply Server::references(const Json& params) {
  Document* doc = nullptr;
  const Word* w = wordAtPosition(params, &doc);
  if (!doc) return failure(kInvalidParams, kNoPosition);
  JsonArrayText list;
  if (!w) return resultText(std::move(list).take());
  const Json* context = member(params, "context");
  bool declaration = context && boolMember(*context, "includeDeclaration");
  bool isDefinition = w->kind == WordKind::Call || w->kind == WordKind::DefinitionName;
  if (!isDefinition && w->kind != WordKind::Primitive) return resultText(std::move(list).take());
  if (declaration && w->kind == WordKind::Primitive && !doc->headerUri.empty()) {
    list.push(primitiveLocation(*doc, w->target));
  }
  for (const Word& u : doc->analysis.words) {
    if (list.size() == kMaxEntries) break;
    bool same = u.target == w->target &&
                (isDefinition ? u.kind == WordKind::Call ||
                                    (declaration && u.kind == WordKind::DefinitionName)
                              : u.kind == WordKind::Primitive);
    if (same) {
      list.push({{"uri", doc->uri},
                 {"range", range(*doc->lines, u.offset, size_t{u.offset} + u.length)}});
    }
  }
  return resultText(std::move(list).take());
}

Reply Server::hover(const Json& params) {
  Document* doc = nullptr;
  const Word* w = wordAtPosition(params, &doc);
  if (!doc) return failure(kInvalidParams, kNoPosition);
  if (!w) return {nullptr};
  std::string text = hoverText(*doc, *w);
  if (text.empty()) return {nullptr};
  return {{{"contents", {{"kind", "markdown"}, {"value", text}}},
           {"range", range(*doc->lines, w->offset, size_t{w->offset} + w->length)}}};
}

Reply Server::completion(const Json& params) {
  Document* doc = document(params);
  std::optional<LspPosition> at = positionMember(params, "position");
  std::optional<size_t> offset = doc && at ? doc->lines->offset(*at, encoding_) : std::nullopt;
  if (!offset) return failure(kInvalidParams, kNoPosition);
  JsonArrayText items;
  if (doc->kind != DocumentKind::Source) return resultText(std::move(items).take());
  const Analysis& a = doc->analysis;
  // Each name once, as its newest entry before the cursor knows it.
  std::set<std::string> seen;
  auto add = [&](const std::string& label, int kind, const std::string& detail) {
    std::string folded = label;
    for (char& c : folded) c = foldCase(c);
    if (!seen.insert(folded).second) return;
    items.push({{"label", label}, {"kind", kind}, {"detail", detail}});
  };
  bool incomplete = false;
  for (auto d = a.definitions.rbegin(); d != a.definitions.rend(); ++d) {
    if (items.size() == kMaxEntries) {
      incomplete = true;
      break;
    }
    if (d->nameOffset + d->nameLength <= *offset) {
      add(d->name, kCompletionFunction, "definition, " + cellRange(*d));
    }
  }
  for (auto p = a.primitives.rbegin(); p != a.primitives.rend(); ++p) {
    add(p->name, kCompletionOperator, "primitive " + p->text);
  }
  for (int k = 0; k < kKeywordCount; ++k) {
    std::string_view name = keywordName(k);
    if (name != "\n") add(std::string(name), kCompletionKeyword, "keyword");
  }
  // Cut short, the list says so: the client asks again as more is typed.
  if (incomplete) {
    return resultText("{\"isIncomplete\":true,\"items\":" + std::move(items).take() + "}");
  }
  return resultText(std::move(items).take());
}

Reply Server::semanticTokens(const Json& params) {
  Document* doc = document(params);
  if (!doc) return failure(kInvalidParams, kNotOpen);
  JsonArrayText data;
  auto result = [&] { return resultText("{\"data\":" + std::move(data).take() + "}"); };
  if (doc->kind != DocumentKind::Source) return result();
  LspPosition last;
  auto emit = [&](LspPosition start, uint32_t length, int type, int modifiers) {
    if (length == 0) return;
    uint32_t deltaLine = start.line - last.line;
    uint32_t deltaStart = deltaLine == 0 ? start.character - last.character : start.character;
    for (uint32_t v : {deltaLine, deltaStart, length, static_cast<uint32_t>(type),
                       static_cast<uint32_t>(modifiers)}) {
      data.push(v);
    }
    last = start;
  };
  for (const Word& w : doc->analysis.words) {
    int type = -1;
    int modifiers = 0;
    switch (w.kind) {
      case WordKind::DefinitionName: type = kTokenFunction; modifiers = kModifierDeclaration; break;
      case WordKind::Call: type = kTokenFunction; break;
      case WordKind::Primitive: type = kTokenMacro; break;
      case WordKind::Keyword: type = kTokenKeyword; break;
      case WordKind::Number: type = kTokenNumber; break;
      case WordKind::Comment: type = kTokenComment; break;
      case WordKind::Unknown: break;
    }
    if (type < 0) continue;
    // A token ends at the end of its line: a lone CR inside a word ends
    // the line for the editor, though not for zarn.
    LspPosition start = doc->lines->position(w.offset, encoding_);
    LspPosition end = doc->lines->position(size_t{w.offset} + w.length, encoding_);
    while (start.line < end.line) {
      std::optional<size_t> lineEnd = doc->lines->offset({start.line, UINT32_MAX >> 1}, encoding_);
      LspPosition e = doc->lines->position(*lineEnd, encoding_);
      emit(start, e.character - start.character, type, modifiers);
      start = {start.line + 1, 0};
    }
    emit(start, end.character - start.character, type, modifiers);
  }
  return result();
}

}  // namespace zarn::lsp
