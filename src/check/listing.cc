#include "check/listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "check/escape.h"
#include "common/hex.h"
#include "common/letter_case.h"
#include "common/line_count.h"
#include "common/limits.h"
#include "common/padding.h"
#include "image/instruction_set.h"

namespace zarn {

namespace {

constexpr size_t kLineWidth = 100;
constexpr size_t kGutter = 11;           // a line's number, or a cell's address
constexpr size_t kTextAt = kGutter + 2;  // where texts start
constexpr size_t kCellText = 7;          // a number cell; instructions are shorter
constexpr size_t kNameWidth = 24;        // at most, in the tables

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
    put("Listing of " + escaped(name) + ".zsf with " + headerName + ": " +
        std::to_string(image_.here()) + " cells" + (finished ? " of " + name + ".rom" : "") +
        ", 0 to " + hex(static_cast<uint32_t>(image_.here() - 1)));
    put("");
    put("line       cell  text");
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
      put("made none. zarn writes no " + name + ".rom for this program.");
    }
    drain();
    return ok_;
  }

 private:
  void put(std::string_view line) {
    out_ += line;
    out_ += '\n';
    if (out_.size() >= kBlock) drain();
  }
  void drain() {
    if (ok_ && !out_.empty()) ok_ = sink_.write(out_.data(), out_.size());
    out_.clear();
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

  // Each line's pieces, as the compile read and echoed them (up to a byte
  // 0), then the cells that its words made.
  void putSource() {
    size_t run = 0;
    Position at;
    while (auto piece = source_.readPiece(kPieceChars)) {
      // Made in place in the output: this runs for every line of the source.
      size_t start = out_.size();
      char digits[16];
      out_.append(digits, std::to_chars(digits, digits + sizeof digits, at.line).ptr);
      if (at.column > 1) {
        out_ += ':';
        out_.append(digits, std::to_chars(digits, digits + sizeof digits, at.column).ptr);
      }
      std::string_view text = piece->substr(0, piece->find('\0'));
      if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
      if (!text.empty()) {
        if (out_.size() - start < kGutter) out_.append(kGutter - (out_.size() - start), ' ');
        out_ += "  ";
        appendEscaped(out_, text);
      }
      out_ += '\n';
      if (out_.size() >= kBlock) drain();
      if (piece->back() == '\n') putCells(at.line, run);
      at = advanceInLine(at, *piece);
    }
    putCells(UINT32_MAX, run);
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
    for (int32_t i = 2; i < image_.here(); ++i) {
      auto target = targetOf(i);
      if (target && image_.text(i) == "CALL") by[*target].push_back(hex(static_cast<uint32_t>(i)));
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

  static constexpr size_t kBlock = 16 * 1024;
  const CodeImage& image_;
  const ListingRecord& record_;
  TextReader& source_;
  ByteSink& sink_;
  std::vector<DefinitionRecord> definitions_;  // each with its last cell known
  std::string out_;  // what is not yet written
  bool ok_ = true;
};

}  // namespace

bool writeListing(const CodeImage& image, const ListingRecord& record, TextReader& source,
                  const std::string& name, const std::string& headerName, ByteSink& out) {
  return Listing(image, record, source, out).write(name, headerName);
}

}  // namespace zarn
