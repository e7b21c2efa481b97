#include "sim/rom_words.h"

#include "common/hex.h"
#include "image/instruction_set.h"

namespace zarn {

namespace {

// A cell's word: a number cell X"hhhh", or the code of the instruction
// that it names.
bool wordOf(std::string_view text, uint32_t cell, uint16_t* word, std::string* problem) {
  if (text.size() == 7 && (text[0] == 'X' || text[0] == 'x') && text[1] == '"' &&
      text[6] == '"') {
    uint32_t value = 0;
    bool digits = true;
    for (size_t i = 2; i < 6; ++i) {
      int d = hexDigit(text[i]);
      digits = digits && d >= 0;
      value = value << 4 | static_cast<uint32_t>(d & 0xf);
    }
    if (digits) {
      *word = static_cast<uint16_t>(value);
      return true;
    }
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

// The lines: the type, the constant, one line per cell ("\tTEXT, \t\t--a",
// the last without its comma), and "\t);".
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
  for (std::string_view head : {"type rom_array is array", "constant rom: rom_array := ("}) {
    ++lineNumber;
    if (!nextLine(bytes, &at).starts_with(head)) return notRom();
  }
  for (;;) {
    ++lineNumber;
    if (at >= bytes.size()) return notRom();
    std::string_view line = nextLine(bytes, &at);
    if (line == "\t);") break;
    std::string comment = " \t\t--" + hex(static_cast<uint32_t>(words->size()));
    if (line.size() < 2 || line[0] != '\t' || !line.ends_with(comment) ||
        words->size() == 65536) {
      return notRom();
    }
    std::string_view text = line.substr(1, line.size() - 1 - comment.size());
    if (text.ends_with(',')) text.remove_suffix(1);
    uint16_t word = 0;
    if (!wordOf(text, static_cast<uint32_t>(words->size()), &word, problem)) return false;
    words->push_back(word);
    texts->emplace_back(text);
  }
  if (words->empty()) return notRom();
  return true;
}

}  // namespace zarn
