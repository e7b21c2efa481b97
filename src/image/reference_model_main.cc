// zarn-reference-model: writes the Verilog module of the instruction
// table's semantics to standard output. A build tool, not installed: the
// proof of the reference processor keeps its output in the tree.
#include <cstdio>
#include <string>

#include "image/reference_model.h"

int main() {
  std::string text = zarn::referenceModelVerilog();
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}
