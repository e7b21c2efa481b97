// What a listing of the ROM needs from a compile besides the image and the
// source (which the listing reads again): which line made which cells,
// where each colon definition begins and ends, and the header's primitives.
// The compile fills it only when a listing is wanted (Compiler::listing is
// set); zarn never does. The source's pieces as read are kept only where
// keepPieces asks for them (a language server, whose source is in memory
// anyway): zarn-check's listing reads the file again, so that its memory
// does not grow with the source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"
#include "image/header_file.h"

namespace zarn {

// One piece of a source line, as read and echoed.
struct SourcePiece {
  Position at;       // where it starts in the file
  std::string text;  // as echoed: up to a byte 0, with its LF if it has one
};

// Cells first to end - 1, made by the words of one source line.
struct CellRun {
  uint32_t line;
  int32_t first;
  int32_t end;
};

// The cells first to end - 1 that one word made, and where it stands.
struct WordCells {
  Position at;
  std::string word;  // as written
  int32_t first;
  int32_t end;
};

// A colon definition: its name as written, its start (the value of its
// dictionary entry) and its last cell; last < first when it has no cell.
// A definition runs up to the RET of its ;, or up to the cell before the
// next : when that comes first.
struct DefinitionRecord {
  std::string name;
  int32_t first;
  int32_t last;
};

struct ListingRecord {
  void notePiece(Position at, std::string_view text) {
    if (keepPieces) pieces.push_back({at, std::string(text)});
  }
  void noteCells(uint32_t line, int32_t first, int32_t end) {
    if (!cells.empty() && cells.back().line == line && cells.back().end == first) {
      cells.back().end = end;
    } else {
      cells.push_back({line, first, end});
    }
  }
  void noteWord(Position at, std::string_view word, int32_t first, int32_t end) {
    words.push_back({at, std::string(word), first, end});
  }
  // A : with its name; it ends the definition still open, if any.
  void startDefinition(std::string_view name, int32_t first) {
    endDefinition(first - 1);
    definitions.push_back({std::string(name), first, first - 1});
    open = true;
  }
  // The ; of an open definition, whose RET is cell last; or the end of the
  // source, or the next :.
  void endDefinition(int32_t last) {
    if (open) definitions.back().last = last;
    open = false;
  }

  std::vector<HeaderPair> primitives;  // in the header's order
  bool keepPieces = false;
  std::vector<SourcePiece> pieces;  // only with keepPieces
  std::vector<CellRun> cells;
  std::vector<WordCells> words;  // each word that made cells, in order
  std::vector<DefinitionRecord> definitions;
  bool open = false;  // the last definition has had no ; yet
  // The text of the last cell before it became X"0000"; none while the
  // image is not finished (the program outgrew the ROM).
  std::optional<std::string> lastCellWas;
};

}  // namespace zarn
