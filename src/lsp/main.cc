// Binds zarn-lsp to this process: the protocol on standard input and
// output, in binary on every host, and the host's files for the headers.
#include <cstdio>
#include <string>

#include "common/message_reader.h"
#include "lsp/server.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/out_of_memory.h"

namespace {

// Memory that runs out ends the server with this and status 1; each message
// is written whole or not at all, so the client sees no part of one.
void reportOutOfMemory(void*) { std::fputs("zarn-lsp: out of memory\n", stderr); }

// A document of 100 MB comes as a message of a little more.
constexpr size_t kMaxMessage = size_t{256} << 20;

void writeOutput(const std::string& body) {
  zarn::writeStandardOutput(zarn::frameMessage(body));
}

}  // namespace

int main(int argc, char** argv) {
  zarn::OutOfMemoryEnd outOfMemory(reportOutOfMemory, nullptr, 1);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--version") {
      std::printf("zarn-lsp %s\n", ZARN_VERSION);
      return 0;
    }
    if (a != "--stdio") {
      std::FILE* to = a == "--help" ? stdout : stderr;
      std::fprintf(to, "usage: zarn-lsp [--stdio]\n"
                       "The zarn language server speaks the Language Server Protocol\n"
                       "on standard input and output; an editor starts it.\n"
                       "  --help       show this and exit\n"
                       "  --version    show the version and exit\n");
      return a == "--help" ? 0 : 2;
    }
  }
  zarn::useBinaryStandardInput();
  zarn::useBinaryStandardOutput();
  // A client gone away shows as the end of the input, not as a signal.
  zarn::ignoreClosedPipes();
  // Each read on a file system of its own: the server writes no file, so
  // nothing needs to know what was read before.
  auto readFile = [](const std::string& path, std::string* reason) {
    zarn::HostFileSystem files;
    bool atOpen = false;
    return zarn::readWholeFile(files, path, reason, &atOpen);
  };
  zarn::lsp::Server server(writeOutput, readFile);
  server.setReleaseMemory(zarn::giveBackFreeMemory);
  server.setCurrentFolder(zarn::currentFolder());
  // Whatever standard input holds now: a message is handled as soon as it
  // is whole.
  zarn::MessageReader reader(zarn::readStandardInput, kMaxMessage, "zarn-lsp");
  server.serve(reader);
  return server.exited() ? server.exitCode() : 1;
}
