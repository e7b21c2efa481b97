// Text padded with blanks to a column's width, for the tables of the
// listing and the simulator's trace.
#pragma once

#include <cstddef>
#include <string>

namespace zarn {

inline std::string padLeft(std::string s, size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

inline std::string padRight(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace zarn
