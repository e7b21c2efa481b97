#include "platform/text_writer.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zarn {

namespace {

// Large enough that a write costs little per byte, small enough that a
// short run touches few pages (each first touch is a page fault).
constexpr size_t kBlock = 16 * 1024;

// Copies n bytes from in to out with every LF as CR LF; returns the end of
// the output. out has room for 2n bytes. Eight bytes are copied and searched
// for an LF at a time: the lowest byte of x ^ LFs that is zero marks the
// first LF (a borrow can mark bytes above it, never below). A copy may store
// bytes past those it keeps, never past 2n: after i bytes read the output
// is at most 2i long, and eight more bytes are still to be read.
char* translateLines(char* out, const char* in, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kTops = 0x8080808080808080ull;
    while (n >= 8) {
      uint64_t w;
      std::memcpy(&w, in, 8);
      std::memcpy(out, in, 8);
      uint64_t x = w ^ ('\n' * kOnes);
      uint64_t lf = (x - kOnes) & ~x & kTops;
      if (lf == 0) {
        in += 8, out += 8, n -= 8;
        continue;
      }
      size_t k = static_cast<size_t>(std::countr_zero(lf)) / 8;
      out += k;
      *out++ = '\r';
      *out++ = '\n';
      in += k + 1, n -= k + 1;
    }
  }
  for (; n > 0; --n, ++in) {
    if (*in == '\n') *out++ = '\r';
    *out++ = *in;
  }
  return out;
}

}  // namespace

TextWriter::TextWriter(ByteSink& sink)
    : sink_(sink), buf_(std::make_unique_for_overwrite<char[]>(kBlock)) {}

// The text goes out in pieces that fit the buffer even if every byte is an
// LF.
void TextWriter::write(std::string_view text) {
  while (!text.empty()) {
    if (kBlock - used_ < 2) drain();
    size_t n = (kBlock - used_) / 2;
    if (n > text.size()) n = text.size();
    char* end = translateLines(buf_.get() + used_, text.data(), n);
    used_ = static_cast<size_t>(end - buf_.get());
    text.remove_prefix(n);
  }
}

void TextWriter::drain() {
  if (used_ > 0 && !sink_.write(buf_.get(), used_)) failed_ = true;
  used_ = 0;
}

int TextWriter::close() {
  drain();
  bool closed = sink_.close();
  return failed_ || !closed ? -1 : 0;
}

}  // namespace zarn
