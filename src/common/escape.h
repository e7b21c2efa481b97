// Text from the files made safe for a terminal and for any reader of
// lines: a CR as \r, every other byte below 32 but the tab, byte 127 and
// each byte that is no part of valid UTF-8 as \xHH in lowercase hex. Valid
// UTF-8, the tab and the backslash stay as they are.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zarn {

void appendEscaped(std::string& out, std::string_view text);

// The length of text's first run of bytes that stay as they are and are
// ASCII: all of text when it needs no escaping and holds no UTF-8.
size_t plainLength(std::string_view text);

#ifdef __SSE2__
// A bit for each of the 16 bytes at p that is not plain, 16 at a time
// where every x86-64 has the means. As signed bytes, those from 32 to 126
// are above 31 and below 127, and no others are.
inline unsigned notPlainBits(const void* p) {
  const __m128i below = _mm_set1_epi8(31), above = _mm_set1_epi8(127);
  const __m128i tab = _mm_set1_epi8('\t');
  __m128i v = _mm_loadu_si128(static_cast<const __m128i*>(p));
  __m128i in = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above)),
                            _mm_cmpeq_epi8(v, tab));
  return static_cast<unsigned>(~_mm_movemask_epi8(in)) & 0xffffu;
}
#endif

// plainLength of the 80 bytes at `bytes`, a piece of a line and the byte
// after it, which must all be there to read: tested all at once, so that
// the test costs no branch on where a line ends.
inline size_t plainLengthOf80(const char* bytes) {
#ifdef __SSE2__
  uint64_t first = notPlainBits(bytes) | uint64_t{notPlainBits(bytes + 16)} << 16 |
                   uint64_t{notPlainBits(bytes + 32)} << 32 |
                   uint64_t{notPlainBits(bytes + 48)} << 48;
  if (first != 0) return static_cast<size_t>(std::countr_zero(first));
  return 64 + static_cast<size_t>(std::countr_zero(notPlainBits(bytes + 64) | 0x10000u));
#else
  return plainLength({bytes, 80});
#endif
}

inline std::string escaped(std::string_view text) {
  std::string out;
  appendEscaped(out, text);
  return out;
}

}  // namespace zarn
