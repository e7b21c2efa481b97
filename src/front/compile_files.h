// A program compiled from its files: the header read whole, then the
// source after the start-up jump, then the image finished as the ROM holds
// it. zarn runs these steps around its ROM file; zarn-check, zarn-sim and
// zarn-lsp run them whole, with no ROM.
#pragma once

#include <string>

#include "platform/byte_stream.h"
#include "platform/file_system.h"
#include "words/compiler.h"

namespace zarn {

// Reads ZARN.HED whole into the dictionary and closes it. False, with its
// message, when it cannot be opened or a read of it fails.
bool readHeader(Compiler& c, FileSystem& files);

// The start-up jump, then the whole source and the warnings about the
// program. True when the image is the whole program: a source cut short
// by a read error, or a program that outgrew the ROM, has no ROM, since
// whatever the file would hold is not the program.
bool compileOpened(Compiler& c, ByteSource& source);

// Cell 1 gets the start of main; the last cell, normally the RET of the
// last definition, becomes 0.
void finishImage(Compiler& c);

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
