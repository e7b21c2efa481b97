#include "common/escape.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/hex.h"

namespace zarn {

namespace {

constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 32; c < 127; ++c) plain[c] = true;
  plain['\t'] = true;
  return plain;
}();

bool plain(unsigned char c) { return kPlain[c]; }

// Whether 8 bytes are all printable ASCII (32 to 126), tested at once.
bool plainBlock(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  uint64_t below32 = (w - kOnes * 32) & ~w & kHigh;
  uint64_t del = w ^ (kOnes * 127);
  uint64_t is127 = (del - kOnes) & ~del & kHigh;
  return ((w & kHigh) | below32 | is127) == 0;
}

bool continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of the valid UTF-8 sequence of two or more bytes that starts
// text, or 0 when none does: no overlong form, no surrogate, nothing past
// U+10FFFF.
size_t sequenceLength(std::string_view text) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = at(0);
  size_t n = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
             : lead >= 0xf0 && lead <= 0xf4                                  ? 4
                                                                             : 0;
  if (n == 0 || text.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if (!continuation(at(i))) return 0;
  }
  unsigned char second = at(1);
  if (lead == 0xe0 && second < 0xa0) return 0;
  if (lead == 0xed && second > 0x9f) return 0;
  if (lead == 0xf0 && second < 0x90) return 0;
  if (lead == 0xf4 && second > 0x8f) return 0;
  return n;
}

void appendByte(std::string& out, unsigned char c) {
  if (c == '\r') {
    out += "\\r";
    return;
  }
  out += "\\x";
  out.append(&kHexPairs[2 * c], 2);
}

}  // namespace

size_t plainLength(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  size_t run = 0;
#ifdef __SSE2__
  // 16 bytes at a time, the last 16 of the text too, whose bytes before
  // `run` are known to be plain.
  if (n >= 16) {
    for (; run + 16 <= n; run += 16) {
      if (unsigned out = notPlainBits(bytes + run)) return run + std::countr_zero(out);
    }
    if (run == n) return n;
    unsigned out = notPlainBits(bytes + n - 16);
    return out ? n - 16 + std::countr_zero(out) : n;
  }
#endif
  while (run + 8 <= n && plainBlock(bytes + run)) run += 8;
  // The last few bytes of a text of 8 or more, with the 8 that end it.
  if (run < n && run + 8 > n && n >= 8 && plainBlock(bytes + n - 8)) return n;
  while (run < n && plain(bytes[run])) ++run;
  return run;
}

void appendEscaped(std::string& out, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // Runs of plain bytes, the whole of most texts, go in as one block.
    size_t run = i + plainLength(text.substr(i));
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    auto c = static_cast<unsigned char>(text[i]);
    size_t n = c >= 0x80 ? sequenceLength(text.substr(i)) : 0;
    if (n > 0) {
      out.append(text.data() + i, n);
      i += n;
    } else {
      appendByte(out, c);
      ++i;
    }
  }
}

}  // namespace zarn
