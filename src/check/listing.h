// zarn-check's listing of the ROM: every source line with the cells it
// made, each cell at its address and with its text exactly as the ROM file
// holds it, then the colon definitions and the header primitives used.
//
// Plain text with LF line ends on every host. Its lines, by their first
// character:
//   a digit   a source line: its number (or LINE:COLUMN where a long line
//             goes on in a further piece of 79 characters), then from
//             column 14 its text as read;
//   a blank   a cell: its address in the ROM's lowercase hexadecimal,
//             right-aligned in columns 1 to 11, then from column 14 its
//             text and, for a branch or call, "-> " and where it goes; a
//             line that is blank up to column 14 goes on with the line
//             above;
//   other     a heading or a note.
// The cells end at the first empty line; the tables follow. The bytes of
// the files (source lines, cell texts, names) are made safe for a terminal
// as in common/escape.h, so that the listing is one line per source line
// for any reader of lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/code_image.h"
#include "image/listing_record.h"
#include "platform/byte_stream.h"
#include "platform/text_reader.h"

namespace zarn {

// Writes the listing of name.zsf compiled with headerName to out, taking
// the source's lines from source, a second reading of name.zsf from its
// start. The image is finished as zarn writes it when record.lastCellWas
// is set; otherwise it holds the first cells of a program that outgrew the
// ROM, and the listing ends by saying so. False when a write failed.
bool writeListing(const CodeImage& image, const ListingRecord& record, TextReader& source,
                  const std::string& name, const std::string& headerName, ByteSink& out);

// The column heading before the first cell.
inline constexpr std::string_view kListingColumns = "line       cell  text";

// A cell as a reader of the listing finds it: its text as listed, and the
// source line that made it with its address, where a source line made it.
struct ListedCell {
  std::string_view text;
  std::optional<uint32_t> line;
  uint32_t address = 0;  // where line is set
};

// The cells of a listing, from its column heading to the next empty line,
// in the order of the ROM; none when listing has no cells or a line of
// them that cannot be read.
std::optional<std::vector<ListedCell>> readListingCells(std::string_view listing);

}  // namespace zarn
