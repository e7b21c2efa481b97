#include "common/command_line.h"

#include "common/file_names.h"

namespace zarn {

InfoRequest infoRequest(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help") return InfoRequest::Help;
    if (a == "--version") return InfoRequest::Version;
  }
  return InfoRequest::None;
}

std::string versionLine(std::string_view program) {
  return std::string(program) + " " + kVersion + "\n";
}

std::string programName(const std::string& name) {
  return std::string(withoutSuffix(name, kSourceSuffix));
}

}  // namespace zarn
