# The kit's one reading of the cells of zarn's ROM and of zarn-check's
# listing, as functions for awk: a script puts this text before its own
# program. The C++ reading is in src/image/rom_text.h and
# src/check/listing.h; both follow the formats that zarn writes.

# 1 when line is a cell's line of a ROM: a tab, the cell's text, a comma
# but on the last cell, the address comment (a CR at the end is dropped).
# The text goes to cell_text.
function rom_cell(line) {
  sub(/\r$/, "", line)
  if (line !~ /^\t/ || line == "\t);") return 0
  cell_text = substr(line, 2)
  sub(/ \t\t--[0-9a-f]+$/, "", cell_text)
  sub(/,$/, "", cell_text)
  return 1
}

# Fed the listing's lines in order: 1 for a cell's line, with its address
# in cell_address, its text in cell_text and the number of the source line
# that made it in cell_line ("" for the start-up cells). The cells run from
# the column heading to the next empty line; a line that starts with a
# digit is a source line, one that starts with a blank and has its first
# field in columns 1 to 11 a cell.
function listing_cell(line,    field, at) {
  if (line == "line       cell  text") { listing_in_cells = 1; return 0 }
  if (!listing_in_cells || listing_done) return 0
  if (line == "") { listing_done = 1; return 0 }
  split(line, field)
  if (line ~ /^[0-9]/) { split(field[1], at, ":"); listing_line = at[1]; return 0 }
  if (line !~ /^ / || substr(line, 1, 11) !~ /[^ ]/) return 0
  cell_address = field[1]
  cell_text = field[2]
  cell_line = listing_line
  return 1
}
