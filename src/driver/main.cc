// Binds the compiler to this process: its arguments, files, console and
// keyboard, and its exit status.
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  if (!zarn::prepareHostProcess()) return 1;
  zarn::StdoutSink out;
  zarn::Console console(out);
  auto keyboard = zarn::openConsoleKeyboard();
  zarn::HostFileSystem files;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return zarn::runZarn(args, files, console, *keyboard);
}
