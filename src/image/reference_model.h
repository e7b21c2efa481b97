// The semantics of the instruction table as a Verilog module, for the
// formal proof of the reference processor (hw/proof): what one
// instruction does from any state, written from the table alone, so that
// the processor is checked against the table and not against itself.
#pragma once

#include <string>

namespace zarn {

// The module zarn_reference, the whole text of its file.
std::string referenceModelVerilog();

}  // namespace zarn
