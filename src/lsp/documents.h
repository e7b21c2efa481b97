// The documents the editor has open, with their text as the editor holds
// it, unsaved changes included, and what the compile made of each source.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "lsp/analysis.h"
#include "lsp/json.h"
#include "lsp/text_positions.h"

namespace zarn::lsp {

enum class DocumentKind { Source, Header, Other };

struct Document {
  std::string uri;
  std::string path;  // empty for a URI that names no file
  DocumentKind kind = DocumentKind::Other;
  std::string text;
  std::unique_ptr<LineIndex> lines;  // of text; rebuilt with it
  // A source's: its compile, and the header it was compiled with.
  Analysis analysis;
  std::string headerUri;   // empty when it had none
  std::string headerText;
  std::unique_ptr<LineIndex> headerLines;

  void setText(std::string t) {
    text = std::move(t);
    lines = std::make_unique<LineIndex>(text);
  }
};

// Applies one entry of contentChanges to doc: the whole text, or a range
// replaced. False with the reason for a change that names no place in the
// text, which is then left as it was.
bool applyChange(Document& doc, const Json& change, Encoding encoding, std::string* problem);

}  // namespace zarn::lsp
