#include "check/listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "common/escape.h"
#include "common/file_names.h"
#include "common/hex.h"
#include "common/letter_case.h"
#include "common/line_count.h"
#include "common/limits.h"
#include "common/padding.h"
#include "image/instruction_set.h"
#include "image/rom_text.h"

namespace zarn {

namespace {

constexpr size_t kLineWidth = 100;
constexpr size_t kGutter = 11;           // a line's number, or a cell's address
constexpr size_t kTextAt = kGutter + 2;  // where texts start
constexpr size_t kCellText = 7;          // a number cell; instructions are shorter
constexpr size_t kNameWidth = 24;        // at most, in the tables

// A line's number in decimal, counted up in place: cheaper than making it
// anew for each of millions of lines. Once it has ten digits it is used no
// more (the count of lines may wrap), and the number is made anew.
class LineNumber {
 public:
  static constexpr size_t kDigits = 10;
  // digits() is followed by blanks: kPadded bytes from it are the number
  // and the gutter before a text.
  static constexpr size_t kPadded = kTextAt;
  bool usable() const { return first_ > 0; }
  const char* digits() const { return digits_.data() + first_; }
  size_t size() const { return kDigits - first_; }
  void next() {
    size_t i = kDigits;
    while (i > first_ && digits_[i - 1] == '9') digits_[--i] = '0';
    if (i == first_) {
      if (first_ == 0) return;
      --first_;  // 99 becomes 100: the digit in front is a 0
    }
    ++digits_[i - 1];
  }

 private:
  std::array<char, kDigits + kPadded> digits_ = [] {
    std::array<char, kDigits + kPadded> digits;
    digits.fill(' ');
    std::fill_n(digits.begin(), kDigits, '0');
    digits[kDigits - 1] = '1';
    return digits;
  }();
  size_t first_ = kDigits - 1;
};

// The width of a table's name column.
template <typename Row>
size_t columnFor(const std::vector<Row>& rows) {
  size_t width = 4;  // "name"
  for (const Row& row : rows) width = std::max(width, row.name.size());
  return std::min(width, kNameWidth);
}

class Listing {
 public:
  Listing(const CodeImage& image, const ListingRecord& record, TextReader& source,
          ByteSink& out)
      : image_(image), record_(record), source_(source), sink_(out),
        definitions_(record.definitions) {
    int32_t last = image.here() - 1;
    if (record.open) definitions_.back().last = last;
    for (DefinitionRecord& d : definitions_) d.last = std::min(d.last, last);
  }

  bool write(const std::string& name, const std::string& headerName) {
    bool finished = record_.lastCellWas.has_value();
    put("Listing of " + escaped(withSuffix(name, kSourceSuffix)) + " with " + headerName +
        ": " + std::to_string(image_.here()) + " cells" +
        (finished ? " of " + withSuffix(name, kRomSuffix) : "") + ", 0 to " +
        hex(static_cast<uint32_t>(image_.here() - 1)));
    put("");
    put(kListingColumns);
    put("start-up");
    putCell(0);
    putCell(1);
    putSource();
    putDefinitions();
    putPrimitives();
    if (!finished) {
      put("");
      put("The program does not fit: the ROM holds " + std::to_string(kRomCells) +
          " cells, 0 to " + hex(kRomCells - 1) + ", and the words after them");
      put("made none. zarn writes no " + withSuffix(name, kRomSuffix) + " for this program.");
    }
    drain();
    return ok_;
  }

 private:
  void put(std::string_view line) {
    append(line);
    append("\n");
    if (used_ >= kBlock) drain();
  }
  void append(std::string_view bytes) {
    while (!bytes.empty()) {
      size_t n = std::min(bytes.size(), kRoom - used_);
      std::memcpy(block_.get() + used_, bytes.data(), n);
      used_ += n;
      bytes.remove_prefix(n);
      if (used_ == kRoom) drain();
    }
  }
  void drain() {
    if (ok_ && used_ > 0) ok_ = sink_.write(block_.get(), used_);
    used_ = 0;
  }

  std::string cellText(int32_t i) const {
    if (image_.isNumber(i)) return std::string(formatNumberCell(image_.number(i)).view());
    return escaped(image_.text(i));
  }

  // Where the branch or call in cell i goes: the number in the next cell.
  std::optional<int32_t> targetOf(int32_t i) const {
    if (i + 1 >= image_.here() || image_.isNumber(i) || !image_.isNumber(i + 1)) {
      return std::nullopt;
    }
    std::string_view text = image_.text(i);
    // The instructions whose next cell holds the address they go to, named
    // as zarn writes them.
    const InstructionInfo* instruction = findInstruction(text);
    if (!instruction || instruction->name != text || instruction->operand != Operand::Target) {
      return std::nullopt;
    }
    return image_.number(i + 1);
  }

  // The definition that holds cell target, as name or name+offset.
  std::string placeOf(int32_t target) const {
    if (target < 2) return "start-up";
    auto after = std::upper_bound(
        definitions_.begin(), definitions_.end(), target,
        [](int32_t t, const DefinitionRecord& d) { return t < d.first; });
    // The ranges follow each other; an empty one holds nothing.
    for (auto d = after; d != definitions_.begin();) {
      --d;
      if (d->last < d->first) continue;
      if (target > d->last) return {};
      if (target == d->first) return escaped(d->name);
      return escaped(d->name) + "+" + hex(static_cast<uint32_t>(target - d->first));
    }
    return {};
  }

  void putCell(int32_t i) {
    std::string line = padLeft(hex(static_cast<uint32_t>(i)), kGutter) + "  " + cellText(i);
    std::string note;
    std::string place;
    if (auto target = targetOf(i)) {
      note = "-> " + hex(static_cast<uint32_t>(*target));
      place = placeOf(*target);
    } else if (record_.lastCellWas && i == image_.here() - 1) {
      note = "replaces " + escaped(*record_.lastCellWas) + " (the last cell)";
    }
    if (note.empty()) {
      put(line);
      return;
    }
    line = padRight(line, kTextAt + kCellText) + "  " + note;
    if (!place.empty()) {
      // A long name goes on a line of its own.
      if (line.size() + 1 + place.size() > kLineWidth) {
        put(line);
        line = std::string(kTextAt - 1, ' ');
      }
      line += " " + place;
    }
    put(line);
  }

  void putCells(uint32_t upToLine, size_t& run) {
    const std::vector<CellRun>& runs = record_.cells;
    for (; run < runs.size() && runs[run].line <= upToLine; ++run) {
      for (int32_t i = runs[run].first; i < runs[run].end; ++i) putCell(i);
    }
  }

  // Where the source's lines have got to.
  struct SourceLines {
    Position at;
    LineNumber number;  // at.line
    size_t run = 0;     // the first run of cells not yet listed
    std::string escapedText;  // a piece's, kept for its room
  };

  // Each line's pieces, as the compile read and echoed them (up to a byte
  // 0), then the cells that its words made. Most lines of a source are one
  // piece of plain bytes: those are cut from the reader's text as it stands
  // and made whole in the block, all else goes piece by piece.
  void putSource() {
    SourceLines lines;
    for (;;) {
      std::string_view text = source_.buffered(kPieceChars + 1);
      if (text.empty()) break;
      size_t taken = putPlainLines(text, lines);
      source_.take(taken);
      if (taken == 0) putPiece(*source_.readPiece(kPieceChars), lines);
    }
    putCells(UINT32_MAX, lines.run);
  }

  // The lines at the start of text that are pieces of their own, of plain
  // bytes, with their LF among the bytes in view: the bytes they took.
  static_assert(kPieceChars + 1 == 80, "a piece and the byte after it are tested at once");
  size_t putPlainLines(std::string_view text, SourceLines& lines) {
    size_t from = 0;
    while (lines.at.column == 1 && lines.number.usable() && text.size() - from > kPieceChars) {
      // The LF ends the run of plain bytes within one piece's length.
      size_t length = plainLengthOf80(text.data() + from);
      if (length >= kPieceChars || text[from + length] != '\n') break;
      // Copied in sizes known here, which cost less than the exact ones:
      // the block and the text in view have room, and what lies past the
      // line is written over by the next.
      char* line = block_.get() + used_;
      std::memcpy(line, lines.number.digits(), LineNumber::kPadded);
      std::memcpy(line + kTextAt, text.data() + from, kPieceChars + 1);
      used_ += length == 0 ? lines.number.size() : kTextAt + length;
      block_[used_++] = '\n';
      if (used_ >= kBlock) drain();
      putCells(lines.at.line, lines.run);
      lines.number.next();
      ++lines.at.line;
      from += length + 1;
    }
    return from;
  }

  // One piece of a line as the reader gives it.
  void putPiece(std::string_view piece, SourceLines& lines) {
    std::string_view text = piece;
    Position at = lines.at;
    bool endsLine = text.back() == '\n';
    if (endsLine) text.remove_suffix(1);
    // A byte 0 ends what the compile read of a piece. It is not plain, so
    // a piece of plain bytes only needs no other look.
    bool plain = plainLength(text) == text.size();
    if (!plain) {
      text = text.substr(0, text.find('\0'));
      lines.escapedText.clear();
      appendEscaped(lines.escapedText, text);
      text = lines.escapedText;
    }
    // The block has room for any one line past kBlock.
    char* line = block_.get() + used_;
    char* end = line;
    if (lines.number.usable() && at.column == 1) {
      // The number and the blanks after it, up to where the text starts.
      std::memcpy(line, lines.number.digits(), LineNumber::kPadded);
      end += text.empty() ? lines.number.size() : kTextAt;
    } else {
      end = std::to_chars(line, line + 16, at.line).ptr;
      if (at.column > 1) {
        *end++ = ':';
        end = std::to_chars(end, end + 16, at.column).ptr;
      }
      if (!text.empty()) {
        if (end < line + kGutter) end = std::fill_n(end, line + kGutter - end, ' ');
        end = std::fill_n(end, 2, ' ');
      }
    }
    used_ += static_cast<size_t>(end - line);
    put(text);
    if (endsLine) {
      putCells(at.line, lines.run);
      lines.number.next();
    }
    lines.at = advanceInLine(at, piece);
  }

  // Row, then the items, going on from column `at` in further lines where
  // they would pass the line width; after a long name, from the next line.
  void putWrapped(std::string row, size_t at, const std::vector<std::string>& items) {
    bool empty = true;  // no item on this line yet
    for (const std::string& item : items) {
      size_t end = row.size() + (empty ? 0 : 1) + item.size();
      if (end > kLineWidth && (!empty || row.size() > at)) {
        if (empty) row.erase(row.find_last_not_of(' ') + 1);
        put(row);
        row = std::string(at, ' ');
        empty = true;
      }
      if (!empty) row += ' ';
      row += item;
      empty = false;
    }
    put(row);
  }

  // Who goes to each start: the start-up jump, and every CALL.
  std::map<int32_t, std::vector<std::string>> callers() const {
    std::map<int32_t, std::vector<std::string>> by;
    by[image_.number(1)].push_back("0 (start-up)");
    std::string_view call = infoOf(Instruction::Call).name;
    for (int32_t i = 2; i < image_.here(); ++i) {
      auto target = targetOf(i);
      if (target && image_.text(i) == call) by[*target].push_back(hex(static_cast<uint32_t>(i)));
    }
    return by;
  }

  void putDefinitions() {
    put("");
    if (definitions_.empty()) {
      put("Definitions: none");
      return;
    }
    put("Definitions, with their first and last cells and the cells that call them");
    size_t width = columnFor(definitions_);
    put("first  last  " + padRight("name", width) + "  called from");
    std::map<int32_t, std::vector<std::string>> from = callers();
    for (const DefinitionRecord& d : definitions_) {
      std::string last = d.last < d.first ? "-" : hex(static_cast<uint32_t>(d.last));
      std::string row = padLeft(hex(static_cast<uint32_t>(d.first)), 5) + "  " +
                        padLeft(last, 4) + "  " + padRight(escaped(d.name), width) + "  ";
      auto calls = from.find(d.first);
      putWrapped(row, kTextAt + width + 2,
                 calls == from.end() ? std::vector<std::string>{"never called"} : calls->second);
    }
  }

  // The header's primitives that some cell holds the text of, leaving out
  // those that a later pair of the header hides.
  struct PrimitiveUse {
    std::string_view name;
    std::string_view text;
    size_t cells;
  };
  std::vector<PrimitiveUse> primitivesUsed() const {
    std::map<std::string_view, size_t> cellsOf;
    for (int32_t i = 0; i < image_.here(); ++i) {
      if (!image_.isNumber(i)) ++cellsOf[image_.text(i)];
    }
    std::vector<PrimitiveUse> used;
    std::set<std::string> later;
    for (auto p = record_.primitives.rbegin(); p != record_.primitives.rend(); ++p) {
      std::string folded = p->name;
      for (char& ch : folded) ch = foldCase(ch);
      if (!later.insert(folded).second) continue;
      auto cells = cellsOf.find(p->text);
      if (cells != cellsOf.end()) used.push_back({p->name, p->text, cells->second});
    }
    std::reverse(used.begin(), used.end());
    return used;
  }

  void putPrimitives() {
    std::vector<PrimitiveUse> used = primitivesUsed();
    put("");
    if (used.empty()) {
      put("Header primitives used: none");
      return;
    }
    put("Header primitives used, with the number of cells that hold each one's text");
    size_t width = columnFor(used);
    put("cells  " + padRight("name", width) + "  text");
    for (const PrimitiveUse& p : used) {
      put(padLeft(std::to_string(p.cells), 5) + "  " + padRight(escaped(p.name), width) +
          "  " + escaped(p.text));
    }
  }

  // Written in blocks of kBlock or a little more: kRoom holds a block and
  // any source line after it.
  static constexpr size_t kBlock = 256 * 1024;
  static constexpr size_t kRoom = kBlock + 4096;
  const CodeImage& image_;
  const ListingRecord& record_;
  TextReader& source_;
  ByteSink& sink_;
  std::vector<DefinitionRecord> definitions_;  // each with its last cell known
  std::unique_ptr<char[]> block_ = std::make_unique_for_overwrite<char[]>(kRoom);
  size_t used_ = 0;  // of block_, not yet written
  bool ok_ = true;
};

}  // namespace

bool writeListing(const CodeImage& image, const ListingRecord& record, TextReader& source,
                  const std::string& name, const std::string& headerName, ByteSink& out) {
  return Listing(image, record, source, out).write(name, headerName);
}

namespace {

// A cell's address or a line's number: all of text, in base; none where it
// is no such number.
std::optional<uint32_t> listedNumber(std::string_view text, int base) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

// A line that begins with a digit is a source line, its number up to a
// colon or blank; one that begins with a blank and has a character in its
// first 11 columns a cell, its address and its text the first two words.
std::optional<std::vector<ListedCell>> readListingCells(std::string_view listing) {
  std::vector<ListedCell> cells;
  bool inCells = false;
  std::string_view line;  // the source line of the cells that follow
  for (size_t at = 0; at < listing.size();) {
    size_t end = listing.find('\n', at);
    if (end == std::string_view::npos) end = listing.size();
    std::string_view text = listing.substr(at, end - at);
    at = end + 1;
    if (!inCells) {
      inCells = text == kListingColumns;
      continue;
    }
    if (text.empty()) break;
    if (text[0] >= '0' && text[0] <= '9') {
      line = text.substr(0, text.find_first_of(": "));
    } else if (text[0] == ' ' &&
               text.substr(0, 11).find_first_not_of(' ') != std::string_view::npos) {
      size_t a = text.find_first_not_of(' ');
      size_t aEnd = text.find(' ', a);
      size_t t = text.find_first_not_of(' ', aEnd);
      if (t == std::string_view::npos) return std::nullopt;
      size_t tEnd = text.find(' ', t);
      ListedCell cell;
      cell.text = text.substr(t, tEnd == std::string_view::npos ? tEnd : tEnd - t);
      if (!line.empty()) {
        std::optional<uint32_t> address = listedNumber(text.substr(a, aEnd - a), 16);
        cell.line = listedNumber(line, 10);
        if (!address || !cell.line) return std::nullopt;
        cell.address = *address;
      }
      cells.push_back(cell);
    }
  }
  if (cells.empty()) return std::nullopt;
  return cells;
}

}  // namespace zarn
