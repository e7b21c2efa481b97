/*
 * Walks the words of one analysis in order, then runs the checker on the same two texts and
 * compares the offsets that each found unknown. The first fault ends the work and is returned.
 */
#include "lsp/reading_check.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "lsp/analysis.h"
#include "lsp/check_adapter.h"

namespace zarn::lsp {

std::string readingFault(std::string_view header, std::string_view source) {
  Analysis a = analyse(header, source);
  std::set<size_t> unknown;
  size_t end = 0;
  auto at = [](const char* what, size_t offset) {
    return what + (" at byte " + std::to_string(offset));
  };
  for (const Word& w : a.words) {
    // Tested before the substr below, which throws when its start lies past the end.
    if (size_t{w.offset} + w.length > source.size()) {
      return at("a word past the source's end", w.offset);
    }
    if (w.offset < end) return at("a word before the end of the word before it", w.offset);
    // Has to hold before target serves as an index into definitions.
    if (!targetHolds(a, w)) return at("a word bound to nothing there", w.offset);
    end = size_t{w.offset} + w.length;
    if (w.kind == WordKind::Unknown) unknown.insert(w.offset);
    if (w.kind == WordKind::DefinitionName &&
        source.substr(w.offset, w.length) != a.definitions[w.target].name) {
      return at("a definition's name is not where the source spells it", w.offset);
    }
  }
  std::set<size_t> reported;
  // SIZE_MAX lifts the limit on diagnostics: a shortened list could lack offsets that the analysis
  // has.
  for (const CheckDiagnostic& d :
       checkDocument(header, source, "prog", CheckFile::Source, SIZE_MAX).shown) {
    if (d.offset + d.length > source.size()) {
      return at("a diagnostic's word past the source's end", d.offset);
    }
    if (d.text.rfind("unknown word '", 0) == 0) reported.insert(d.offset);
  }
  if (unknown != reported) return "its unknown words are not zarn-check's";
  return "";
}

}  // namespace zarn::lsp
