// The words of a program's ROM for the simulator: from the cells of a
// compile, or from a ROM file as zarn writes it. Each cell is a number cell
// or names an instruction of the reference processor, in any letter case,
// as VHDL reads names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/code_image.h"

namespace zarn {

// False, with the problem, for a cell that names no instruction.
bool wordsOfImage(const CodeImage& image, std::vector<uint16_t>* words, std::string* problem);

// False, with the problem, for a file that is no ROM zarn writes or a cell
// that names no instruction; texts gets each cell's text as written.
bool wordsOfRomFile(std::string_view bytes, std::vector<uint16_t>* words,
                    std::vector<std::string>* texts, std::string* problem);

}  // namespace zarn
