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
  std::string headerPath;  // the file's, in normalPath's spelling
  std::string headerName;  // as a hover names it
  std::string headerText;
  std::unique_ptr<LineIndex> headerLines;
  // A change could not be applied: the editor's text is not this one, and
  // stays unknown until the editor sends the whole text again.
  bool stale = false;

  void setText(std::string t) {
    text = std::move(t);
    lines = std::make_unique<LineIndex>(text);
  }
};

// Applies the entries of a didChange's contentChanges to doc in turn, each
// the whole text or a range replaced, all of them or none: false with the
// reason when one names no place in the text, or when doc is stale and no
// whole text comes before a range. The text is then left as it was.
bool applyChanges(Document& doc, const Json& changes, Encoding encoding, std::string* problem);

}  // namespace zarn::lsp
