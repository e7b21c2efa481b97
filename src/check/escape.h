// Text from the files made safe for a terminal and for any reader of
// lines: a CR as \r, every other byte below 32 but the tab, byte 127 and
// each byte that is no part of valid UTF-8 as \xHH in lowercase hex. Valid
// UTF-8, the tab and the backslash stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace zarn {

void appendEscaped(std::string& out, std::string_view text);

// The length of text's first run of bytes that stay as they are and are
// ASCII: all of text when it needs no escaping and holds no UTF-8.
size_t plainLength(std::string_view text);

inline std::string escaped(std::string_view text) {
  std::string out;
  appendEscaped(out, text);
  return out;
}

}  // namespace zarn
