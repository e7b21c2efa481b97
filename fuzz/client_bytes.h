// What the harnesses of zarn-lsp and zarn-sim --dap read as a client's
// writes: a fuzz input whose first byte's low four bits pick the size of
// the pieces (1 to 16 bytes) in which the rest arrives, so that every
// header line, CR LF and body also meets the edge of a read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "common/message_reader.h"

namespace zarn {

class ClientBytes {
 public:
  // size is at least 1; program names the reader in its refusals.
  ClientBytes(const uint8_t* data, size_t size, std::string program)
      : input_(reinterpret_cast<const char*>(data) + 1, size - 1),
        step_((data[0] & 15) + 1),
        reader_([this](char* out, size_t n) { return read(out, n); }, 1 << 16,
                std::move(program)) {}
  // The reader reads through this object.
  ClientBytes(const ClientBytes&) = delete;
  ClientBytes& operator=(const ClientBytes&) = delete;

  MessageReader& reader() { return reader_; }
  // Bytes are left that the reader has not taken yet.
  bool unread() const { return reader_.buffered() || pos_ < input_.size(); }

 private:
  size_t read(char* out, size_t n) {
    size_t k = std::min({n, step_, input_.size() - pos_});
    input_.copy(out, k, pos_);
    pos_ += k;
    return k;
  }

  std::string input_;
  size_t step_;
  size_t pos_ = 0;
  MessageReader reader_;
};

}  // namespace zarn
