#include "sim/rom_words.h"

#include "common/hex.h"
#include "image/instruction_set.h"
#include "image/rom_text.h"

namespace zarn {

namespace {

// A cell's word: a number cell X"hhhh", or the code of the instruction
// that it names.
bool wordOf(std::string_view text, uint32_t cell, uint16_t* word, std::string* problem) {
  if (std::optional<uint16_t> number = readNumberCell(text)) {
    *word = *number;
    return true;
  }
  if (const InstructionInfo* i = findInstruction(text)) {
    *word = i->word();
    return true;
  }
  *problem = "cell " + hex(cell) + " holds '" + std::string(text) +
             "', which the reference processor does not define";
  return false;
}

// The next line of bytes from *at, without its CR LF or LF; empty past
// the end of the bytes, as after a last line without a line end.
std::string_view nextLine(std::string_view bytes, size_t* at) {
  if (*at >= bytes.size()) return {};
  size_t end = bytes.find('\n', *at);
  if (end == std::string_view::npos) end = bytes.size();
  std::string_view line = bytes.substr(*at, end - *at);
  *at = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool wordsOfImage(const CodeImage& image, std::vector<uint16_t>* words, std::string* problem) {
  words->clear();
  for (int32_t i = 0; i < image.here(); ++i) {
    uint16_t word = 0;
    if (image.isNumber(i)) {
      word = image.number(i);
    } else if (!wordOf(image.text(i), static_cast<uint32_t>(i), &word, problem)) {
      return false;
    }
    words->push_back(word);
  }
  return true;
}

// The lines of image/rom_text.h: the type, the constant, one line per
// cell, and the line that ends the constant.
bool wordsOfRomFile(std::string_view bytes, std::vector<uint16_t>* words,
                    std::vector<std::string>* texts, std::string* problem) {
  words->clear();
  texts->clear();
  size_t at = 0;
  uint32_t lineNumber = 0;
  auto notRom = [&] {
    *problem = "line " + std::to_string(lineNumber) + " is not a line of a ROM that zarn writes";
    return false;
  };
  for (std::string_view head : {kRomTypeStart, kRomConstantLine}) {
    ++lineNumber;
    if (!nextLine(bytes, &at).starts_with(head)) return notRom();
  }
  for (;;) {
    ++lineNumber;
    if (at >= bytes.size()) return notRom();
    std::string_view line = nextLine(bytes, &at);
    if (line == kRomEndLine) break;
    std::optional<std::string_view> text =
        readCellLine(line, static_cast<uint32_t>(words->size()));
    if (!text || words->size() == 65536) return notRom();
    uint16_t word = 0;
    if (!wordOf(*text, static_cast<uint32_t>(words->size()), &word, problem)) return false;
    words->push_back(word);
    texts->emplace_back(*text);
  }
  if (words->empty()) return notRom();
  return true;
}

}  // namespace zarn
