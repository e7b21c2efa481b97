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

// plainLength of the 80 bytes at `bytes`, a piece of a line and the byte
// after it, which must all be there to read: tested all at once, so that
// the test costs no branch on where a line ends.
inline size_t plainLengthOf80(const char* bytes) {
#ifdef __SSE2__
  const __m128i below = _mm_set1_epi8(31), above = _mm_set1_epi8(127);
  const __m128i tab = _mm_set1_epi8('\t');
  auto plainBits = [&](int k) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
    __m128i in = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above)),
                              _mm_cmpeq_epi8(v, tab));
    return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(in)));
  };
  uint64_t first = plainBits(0) | plainBits(1) << 16 | plainBits(2) << 32 | plainBits(3) << 48;
  if (~first != 0) return static_cast<size_t>(std::countr_zero(~first));
  return 64 + static_cast<size_t>(std::countr_zero((~plainBits(4) & 0xffffu) | 0x10000u));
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
