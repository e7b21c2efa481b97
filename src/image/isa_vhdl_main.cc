// zarn-isa-vhdl: writes the VHDL package of the instruction table to
// standard output. A build tool, not installed: hw/zarn_isa.vhd
// is its output, kept in the tree.
#include <cstdio>
#include <string>

#include "image/isa_vhdl.h"

int main() {
  std::string text = zarn::isaVhdl();
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}
