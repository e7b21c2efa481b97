#include "lsp/documents.h"

namespace zarn::lsp {

bool applyChange(Document& doc, const Json& change, Encoding encoding, std::string* problem) {
  const std::string* text = stringMember(change, "text");
  if (!text) {
    *problem = "a change without its text";
    return false;
  }
  const Json* range = member(change, "range");
  if (!range) {
    doc.setText(*text);
    return true;
  }
  std::optional<LspPosition> start = positionMember(*range, "start");
  std::optional<LspPosition> end = positionMember(*range, "end");
  std::optional<size_t> from = start ? doc.lines->offset(*start, encoding) : std::nullopt;
  std::optional<size_t> to = end ? doc.lines->offset(*end, encoding) : std::nullopt;
  if (!from || !to || *from > *to) {
    *problem = "a change whose range is not in the document";
    return false;
  }
  doc.text.replace(*from, *to - *from, *text);
  doc.lines = std::make_unique<LineIndex>(doc.text);
  return true;
}

}  // namespace zarn::lsp
