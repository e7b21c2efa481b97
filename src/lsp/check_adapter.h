// zarn-check's diagnostics of a program held in memory: the one place
// where the server meets the check, which it runs as zarn-check runs, on
// the editor's text instead of the files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::lsp {

enum class CheckFile { Header, Source };

struct CheckDiagnostic {
  CheckFile file;
  size_t offset;  // the byte where zarn-check places it
  size_t length;  // the bytes of the word it is about there; 0 for none
  bool error;     // else a warning
  std::string text;
};

// The diagnostics of one file of a compile: those a client is shown, and
// what is known of the rest, which are only counted so that a source of
// any number of mistakes costs no more than one with the shown ones.
struct CheckReport {
  std::vector<CheckDiagnostic> shown;  // the first, in zarn-check's order
  size_t more = 0;                     // how many come after them
  bool moreErrors = false;             // whether one of those is an error
  size_t moreOffset = 0;               // where the first of them is placed
  size_t moreLength = 0;
};

// The diagnostics in file of the compile of source with header, with
// zarn-check's texts: up to limit of them shown. name is the program's
// name, without .zsf.
CheckReport checkDocument(std::string_view header, std::string_view source,
                          const std::string& name, CheckFile file, size_t limit);

}  // namespace zarn::lsp
