// The names of a program's files, each written once: the header that every
// compile reads from the current folder, and NAME's source, ROM and
// listing, named by NAME and a suffix of their own.
#pragma once

#include <string>
#include <string_view>

namespace zarn {

inline constexpr char kHeaderFileName[] = "ZARN.HED";
inline constexpr char kSourceSuffix[] = ".zsf";
inline constexpr char kRomSuffix[] = ".rom";
inline constexpr char kListingSuffix[] = ".lst";

// NAME and the suffix: NAME.zsf, NAME.rom, NAME.lst.
inline std::string withSuffix(std::string_view name, std::string_view suffix) {
  std::string file(name);
  file += suffix;
  return file;
}

// True for a name that is more than the suffix and ends with it.
inline bool hasSuffix(std::string_view name, std::string_view suffix) {
  return name.size() > suffix.size() && name.ends_with(suffix);
}

// name without the suffix where it has it (hasSuffix), else name itself.
inline std::string_view withoutSuffix(std::string_view name, std::string_view suffix) {
  if (hasSuffix(name, suffix)) name.remove_suffix(suffix.size());
  return name;
}

}  // namespace zarn
