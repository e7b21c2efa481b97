// The run of zarn: from the command line to the ROM file.
#pragma once

#include <string>
#include <vector>

#include "common/messages.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"

namespace zarn {

// args are the command-line arguments after the program's name. Returns the
// exit status: 1 when the run could not start or made no ROM, else the
// result of closing the ROM file (0, or -1 when it failed).
int runZarn(const std::vector<std::string>& args, FileSystem& files,
            Messages& messages, Keyboard& keyboard);

// The same, with every message in the console's own shapes.
int runZarn(const std::vector<std::string>& args, FileSystem& files,
            Console& console, Keyboard& keyboard);

}  // namespace zarn
