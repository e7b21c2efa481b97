#include "common/command_line.h"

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
  constexpr std::string_view kExtension = ".zsf";
  if (name.size() > kExtension.size() && name.ends_with(kExtension)) {
    return name.substr(0, name.size() - kExtension.size());
  }
  return name;
}

}  // namespace zarn
