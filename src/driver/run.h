// The run sequence: from the command line to the ROM file, and the same
// compile without a ROM for zarn-check.
#pragma once

#include <string>
#include <vector>

#include "common/messages.h"
#include "front/compile.h"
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

// Reads the header and name.zsf and compiles them exactly as zarn does,
// with the same messages, but opens no ROM and never pauses. The image is
// then finished as zarn writes it (main's start in cell 1, the last cell
// 0), unless the program outgrew the ROM. False when a file could not be
// opened.
bool compileWithoutRom(Compiler& c, FileSystem& files, const std::string& name);
// The same, noting in c.listing, which must be set and keep notes, what
// the compile made of each word.
bool compileNotedWithoutRom(Compiler& c, FileSystem& files, const std::string& name);

}  // namespace zarn
