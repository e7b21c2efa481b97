// Binds the compiler to this process: its arguments, files, console and
// keyboard, and its exit status.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  if (!zarn::prepareHostProcess()) return 1;
  zarn::StdoutSink out;
  std::unique_ptr<zarn::Console> console;
  try {
    console = std::make_unique<zarn::Console>(out);
    auto keyboard = zarn::openConsoleKeyboard();
    zarn::HostFileSystem files;
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return zarn::runZarn(args, files, *console, *keyboard);
  } catch (const std::bad_alloc&) {
    // The library throws nothing of its own; memory that runs out unwinds
    // the run, which leaves its ROM as any failed run leaves it, and the
    // console shows what it had so far, then this.
    constexpr char kText[] = "Out of memory";
    if (console) {
      console->framed(kText);
    } else {
      out.write("\n", 1);
      out.write(kText, sizeof kText - 1);
      out.write("\n", 1);
    }
    return 1;
  }
}
