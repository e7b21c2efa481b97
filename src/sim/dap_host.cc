// Binds zarn-sim --dap to this process: the protocol on standard input and
// output, in binary on every host, and a look at standard input between
// the pieces of a run, so that a pause is answered at once.
#include "platform/host.h"
#include "sim/dap_adapter.h"

namespace zarn {

namespace {

constexpr size_t kMaxMessage = size_t{16} << 20;

void writeOutput(const std::string& body) { writeStandardOutput(frameMessage(body)); }

}  // namespace

int runDapOnStandardIo(FileSystem& files) {
  useBinaryStandardInput();
  useBinaryStandardOutput();
  // A client gone away shows as the end of the input, not as a signal.
  ignoreClosedPipes();
  MessageReader reader(readStandardInput, kMaxMessage, "zarn-sim");
  DebugAdapter adapter(files, {[&] { return reader.buffered() || standardInputWaiting(); },
                               [&] { return reader.next(); }, writeOutput});
  adapter.serve();
  return 0;
}

}  // namespace zarn
