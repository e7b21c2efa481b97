// The limits of the target and of the language that the code computes with.
// The texts that name them to the user (the messages, the hover text of \,
// the manuals) spell the figures out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarn {

// The program ROM's 16-bit words.
inline constexpr int32_t kRomCells = 8000;

// The numbers that a ROM word holds: -32768 to -1 as their two's
// complement, 0 to 65535 as they are. No other number compiles.
inline constexpr int32_t kLeastWordNumber = -32768;
inline constexpr int32_t kGreatestWordNumber = 65535;
inline constexpr bool fitsRomWord(int64_t value) {
  return value >= kLeastWordNumber && value <= kGreatestWordNumber;
}

// The source is read in pieces of at most this many characters of a line.
inline constexpr size_t kPieceChars = 79;

}  // namespace zarn
