#include "lsp/documents.h"

namespace zarn::lsp {

namespace {

// One range of text replaced, its positions read with lines.
bool replaceRange(std::string& text, const LineIndex& lines, const Json& range,
                  const std::string& with, Encoding encoding) {
  std::optional<LspPosition> start = positionMember(range, "start");
  std::optional<LspPosition> end = positionMember(range, "end");
  if (!start || !end) return false;
  std::optional<size_t> from = lines.offset(*start, encoding);
  std::optional<size_t> to = lines.offset(*end, encoding);
  if (!from || !to) return false;
  size_t a = from.value_or(0);
  size_t b = to.value_or(0);
  if (a > b) return false;
  text.replace(a, b - a, with);
  return true;
}

}  // namespace

bool applyChanges(Document& doc, const Json& changes, Encoding encoding, std::string* problem) {
  // The changes go to a copy, which replaces the text once all have gone in.
  std::optional<std::string> text;
  bool known = !doc.stale;
  for (size_t k = 0; k < changes.size(); ++k) {
    const Json& change = changes[k];
    const std::string* with = stringMember(change, "text");
    const Json* range = member(change, "range");
    std::string which = "change " + std::to_string(k + 1) + " of " + std::to_string(changes.size());
    if (!with) {
      *problem = which + " has no text";
      return false;
    }
    if (!range) {
      text = *with;
      known = true;
      continue;
    }
    if (!known) {
      *problem = which + " is a range of a text that zarn-lsp does not have";
      return false;
    }
    if (!text) text = doc.text;
    if (!replaceRange(*text, LineIndex(*text), *range, *with, encoding)) {
      *problem = which + " has a range that is not in the document";
      return false;
    }
  }
  if (!known) {
    *problem = "no whole text came for a document whose text zarn-lsp does not have";
    return false;
  }
  if (text) doc.setText(std::move(*text));
  doc.stale = false;
  return true;
}

}  // namespace zarn::lsp
