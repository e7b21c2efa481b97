// The header file: whitespace-separated pairs of a primitive's name and the
// VHDL text that stands in a ROM word for it, ended by the name END.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "image/dictionary.h"
#include "platform/text_reader.h"

namespace zarn {

// A primitive's name and text as the header file holds them, and where the
// name stands.
struct HeaderPair {
  std::string name;
  std::string text;
  Position at;
};

struct HeaderRead {
  bool ended;    // the name END was met; otherwise the file ended first
  Position end;  // just after the last byte read
  std::optional<Position> mainAt;  // the last primitive named main, if any
};

// Adds a primitive (value 0) for every pair before the name END. At the
// end of the file before END, the complete pairs are kept. Each pair added
// is also appended to *pairs when pairs is given.
HeaderRead loadHeader(Dictionary& dictionary, TextReader& header,
                      std::vector<HeaderPair>* pairs = nullptr);

}  // namespace zarn
