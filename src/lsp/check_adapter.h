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
  size_t length;  // the bytes of the word it names there; 0 for none
  bool error;     // else a warning
  std::string text;
};

// Every diagnostic of the compile of source with header, in zarn-check's
// order and with its texts. name is the program's name, without .zsf.
std::vector<CheckDiagnostic> checkProgram(std::string_view header, std::string_view source,
                                          const std::string& name);

}  // namespace zarn::lsp
