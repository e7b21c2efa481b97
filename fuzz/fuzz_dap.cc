// libFuzzer harness of zarn-sim --dap. The first byte's low bits pick the
// size of the pieces (1 to 16 bytes) in which the rest is read, as what a
// client writes to the adapter; bit 4 says whether a run looks for
// messages between its pieces. The adapter's files are in memory: a
// header, a program that calls, waits on an input and halts, one that
// faults, their stimuli. Whatever the bytes, the adapter must not crash,
// hang or grow without bound, and everything it writes must be a response
// or an event of the protocol, numbered one after another.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/json.h"
#include "client_bytes.h"
#include "sim/dap_adapter.h"

namespace {

void fail(const char* what, const std::string& body) {
  std::fprintf(stderr, "zarn-sim --dap %s: %s\n", what, body.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool looks = (data[0] & 16) != 0;
  zarn::ClientBytes client(data, size, "zarn-sim");
  zarn::MemoryFileSystem files;
  files.files["/w/ZARN.HED"] = "DUP DUP + PLUS OUT OUTP IN INP LIT LIT >R TOR END\n";
  files.files["/w/p.zsf"] = ": double DUP + ;\n: put double\n  OUT ;\n: main IN put\n  waitB1 IN put 7 put ;\n";
  files.files["/w/f.zsf"] = ": f + ;\n: main 1 f f ;\n";
  files.files["/w/p.stim"] = "0 0001\n30 0010\n";
  int64_t seq = 0;
  auto check = [&](const std::string& body) {
    zarn::Json m = zarn::Json::parse(body, nullptr, false);
    const std::string* type = zarn::stringMember(m, "type");
    if (m.is_discarded() || !type || (*type != "response" && *type != "event")) {
      fail("wrote no response or event", body);
    }
    if (zarn::intMember(m, "seq") != ++seq) fail("numbered a message out of turn", body);
    if (*type == "response" && !zarn::member(m, "success")) fail("wrote a response without success", body);
  };
  zarn::DebugAdapter adapter(files, {[&] { return looks && client.unread(); },
                                     [&] { return client.reader().next(); }, check});
  adapter.serve();
  return 0;
}
