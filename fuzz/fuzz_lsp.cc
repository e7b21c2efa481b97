// libFuzzer harness of zarn-lsp. When the first byte is below 0x80, the
// rest is what a client writes to the server, read in pieces of 1 to 16
// bytes (the first byte's low bits pick the size), framed and handled by a
// server whose disk holds one header. Whatever the bytes, the server must
// not crash, hang or grow without bound, and everything it writes must be
// a JSON-RPC message.
//
// From 0x80 on, the rest is a header, a byte 0xFF and a source, and the
// server's reading of each word, from the notes of its compile, must agree
// with zarn-check's own compile: the words it finds unknown are those of
// zarn-check's "unknown word" errors, every definition's name is where the
// source spells it, every word is bound to something there, and the words
// follow one another in the source.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client_bytes.h"
#include "lsp/reading_check.h"
#include "lsp/server.h"

namespace {

using zarn::Json;

void checkOutput(const std::string& body) {
  Json m = Json::parse(body, nullptr, false);
  const std::string* version = zarn::stringMember(m, "jsonrpc");
  if (m.is_discarded() || !version || *version != "2.0") {
    std::fprintf(stderr, "zarn-lsp wrote no JSON-RPC message: %s\n", body.c_str());
    std::abort();
  }
}

void checkWords(std::string_view input) {
  size_t cut = input.find('\xff');
  bool whole = cut == std::string_view::npos;
  std::string_view header = whole ? "DUP DUP LIT LIT END" : input.substr(0, cut);
  std::string_view source = whole ? input : input.substr(cut + 1);
  std::string fault = zarn::lsp::readingFault(header, source);
  if (!fault.empty()) {
    std::fprintf(stderr, "zarn-lsp's reading of the words: %s\n", fault.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] >= 0x80) {
    checkWords(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
  }
  zarn::ClientBytes client(data, size, "zarn-lsp");
  zarn::lsp::Server server(checkOutput, [](const std::string& path, std::string* reason)
                                            -> std::optional<std::string> {
    if (path == "/w/ZARN.HED") return std::string("DUP DUP LIT LIT >R TOR OUT OUTP END\n");
    *reason = "No such file or directory";
    return std::nullopt;
  });
  server.serve(client.reader());
  return 0;
}
