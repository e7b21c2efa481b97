#include "common/messages.h"

#include "common/limits.h"

namespace zarn {

std::string consoleText(const Message& m) {
  switch (m.kind) {
    case MessageKind::Usage:
      return "At DOS prompt, type:  zarn <.zsf_filename> (No ext)";
    case MessageKind::NoHeaderFile: return "problem opening .HED file";
    case MessageKind::NoSourceFile: return "problem opening .ZSF file";
    case MessageKind::NoRomFile: return "problem opening .ROM file";
    case MessageKind::NoEnd: return "No END in .HED file";
    case MessageKind::HeaderReadFailed: return "problem reading .HED file";
    case MessageKind::UnknownWord: return std::string(m.word) + "  <--What? ";
    case MessageKind::OutOfRange: return std::string(m.word) + "  <--Out of range";
    case MessageKind::NoLit: return "Can't find LIT in dictionary";
    case MessageKind::NoToR: return "Can't find >R in dictionary";
    case MessageKind::OutsideDefinition:
      return std::string(m.keyword) + " must be in colon definition";
    case MessageKind::ListEmpty: return "List empty";
    case MessageKind::MissingName: return "Missing name after :";
    case MessageKind::TooLarge:
      return "Program too large: ROM holds " + std::to_string(kRomCells) + " cells";
    case MessageKind::Prompt: return "Press any key to continue ";
    case MessageKind::SourceReadFailed: return "problem reading .ZSF file";
    case MessageKind::RomCreated: return "Created .rom file ";
    case MessageKind::NoRomCreated: return "No .rom file created";
    case MessageKind::RomWriteFailed: return "problem writing .ROM file";
  }
  return {};
}

}  // namespace zarn
