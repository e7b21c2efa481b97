// Binds the compiler to this process: its arguments, files, console and
// keyboard, and its exit status.
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/host.h"
#include "platform/out_of_memory.h"

namespace {

// Memory that runs out ends the run with status 1, its ROM left as any
// failed run leaves it, and the console shows what it had so far, then
// this on a line of its own. Before the console is made there is nothing
// before it.
void reportBare(void* out) {
  constexpr char kLine[] = "\nOut of memory\n";
  static_cast<zarn::ByteSink*>(out)->write(kLine, sizeof kLine - 1);
}

void reportOnConsole(void* console) {
  static_cast<zarn::Console*>(console)->framed("Out of memory");
}

}  // namespace

int main(int argc, char** argv) {
  if (!zarn::prepareHostProcess()) return 1;
  zarn::StdoutSink out;
  zarn::OutOfMemoryEnd bare(reportBare, &out, 1);
  zarn::Console console(out);
  zarn::OutOfMemoryEnd framed(reportOnConsole, &console, 1);
  auto keyboard = zarn::openConsoleKeyboard();
  zarn::HostFileSystem files;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return zarn::runZarn(args, files, console, *keyboard);
}
