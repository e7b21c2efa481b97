// libFuzzer harness of zarn-lsp: the input is what a client writes to the
// server, read in pieces of 1 to 16 bytes (the first byte's low bits pick
// the size), framed and handled by a server whose disk holds one header.
// Whatever the bytes, the server must not crash, hang or grow without
// bound, and everything it writes must be a JSON-RPC message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lsp/message_reader.h"
#include "lsp/server.h"

namespace {

using zarn::lsp::Json;

void checkOutput(const std::string& body) {
  Json m = Json::parse(body, nullptr, false);
  const std::string* version = zarn::lsp::stringMember(m, "jsonrpc");
  if (m.is_discarded() || !version || *version != "2.0") {
    std::fprintf(stderr, "zarn-lsp wrote no JSON-RPC message: %s\n", body.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t step = (data[0] & 15) + 1;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t pos = 0;
  zarn::lsp::MessageReader reader(
      [&](char* out, size_t n) {
        size_t k = std::min({n, step, input.size() - pos});
        input.copy(out, k, pos);
        pos += k;
        return k;
      },
      1 << 16);
  zarn::lsp::Server server(checkOutput, [](const std::string& path, std::string* reason)
                                            -> std::optional<std::string> {
    if (path == "/w/ZARN.HED") return std::string("DUP DUP LIT LIT >R TOR OUT OUTP END\n");
    *reason = "No such file or directory";
    return std::nullopt;
  });
  while (!server.exited()) {
    std::optional<zarn::lsp::Frame> frame = reader.next();
    if (!frame) break;
    if (frame->problem.empty()) {
      server.handle(frame->body);
    } else {
      server.refused(frame->problem);
    }
  }
  return 0;
}
