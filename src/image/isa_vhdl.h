// The processor's VHDL package zarn_isa (hw/zarn_isa.vhd), written
// from the instruction table, so that the C++ tools and the processor read
// one instruction set: its constants, its table of names, and the
// functions that the processor and its testbench call on them.
#pragma once

#include <string>

namespace zarn {

// The whole text of zarn_isa.vhd.
std::string isaVhdl();

}  // namespace zarn
