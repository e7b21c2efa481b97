// The ROM as a VHDL fragment: an array type and one constant holding every
// cell, one 16-bit ROM word per line, each with its address as a comment.
#pragma once

#include "image/code_image.h"
#include "output/rom_sink.h"

namespace zarn {

void writeRomFile(RomSink& rom, const CodeImage& image);

}  // namespace zarn
