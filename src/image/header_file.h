// The header file: whitespace-separated pairs of a primitive's name and the
// VHDL text that stands in a ROM word for it, ended by the name END.
#pragma once

#include <optional>

#include "common/messages.h"
#include "image/dictionary.h"
#include "platform/text_reader.h"

namespace zarn {

struct HeaderRead {
  bool ended;    // the name END was met; otherwise the file ended first
  Position end;  // just after the last byte read
  std::optional<Position> mainAt;  // the last primitive named main, if any
};

// Adds a primitive (value 0) for every pair before the name END. At the
// end of the file before END, the complete pairs are kept.
HeaderRead loadHeader(Dictionary& dictionary, TextReader& header);

}  // namespace zarn
