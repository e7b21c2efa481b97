// libFuzzer harness: one whole compile in memory per input, then the checks
// that every run must pass, whatever bytes the header and source hold.
//
// Input layout: the bytes before the first 0xFF are ZARN.HED, the bytes
// after it are p.zsf. An input without 0xFF is all source, under a fixed
// header of a few primitives, so that source mutations need no separator.
// (A header can therefore never hold a 0xFF byte; a source can.)
//
// Each input is compiled twice. The first run is plain, and its ROM text is
// checked line by line. The second run reads its files in short reads of 1
// to 9 bytes, so that every CR, CR LF and Ctrl-Z also meets the edge of a
// read, and its ROM file takes every byte but fails its close, as a full
// disk does. It must show the same console text, with the failure reported
// at its end, and write the same ROM bytes as the first run (reading in
// other sizes changes nothing, and no state leaks from one compile into the
// next), then end with status -1 and no ROM file left.
//
// zarn-check then runs on the same files: its errors must be zarn's
// console messages, and its listing must hold the cells of the ROM.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "common/escape.h"
#include "driver/run.h"
#include "platform/byte_stream.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"

namespace {

constexpr char kHeaderName[] = "ZARN.HED";
constexpr char kSourceName[] = "p.zsf";
constexpr char kRomName[] = "p.rom";
constexpr int32_t kMaxCells = 8000;

constexpr std::string_view kDefaultHeader =
    "DUP DUP DROP DROP + PLUS - MINUS LIT LIT >R TOR OUT OUTP END";
constexpr std::string_view kRomLine1 =
    "type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR "
    "(15 downto 0);";
constexpr std::string_view kRomLine2 = "constant rom: rom_array := (";
constexpr std::string_view kRomLast = "\t);";

// Reports which rule broke, then stops the fuzzer with a crash.
[[noreturn]] void broken(const char* rule) {
  std::fprintf(stderr, "zarn fuzz: broken invariant: %s\n", rule);
  __builtin_trap();
}

void require(bool ok, const char* rule) {
  if (!ok) broken(rule);
}

struct Input {
  std::string header;
  std::string source;
};

Input splitInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t cut = bytes.find('\xff');
  if (cut == std::string_view::npos) {
    return {std::string(kDefaultHeader), std::string(bytes)};
  }
  return {std::string(bytes.substr(0, cut)),
          std::string(bytes.substr(cut + 1))};
}

// Memory files read in short reads, whose ROM sink records every byte in
// written but fails its close.
class HostileFileSystem : public zarn::MemoryFileSystem {
 public:
  explicit HostileFileSystem(size_t firstRead) : firstRead_(firstRead) {}

  std::unique_ptr<zarn::ByteSource> openRead(const std::string& name) override {
    auto it = files.find(name);
    if (it == files.end()) return nullptr;
    return std::make_unique<ShortReadSource>(it->second, firstRead_);
  }

  std::unique_ptr<zarn::ByteSink> create(const std::string& name) override {
    files[name].clear();
    written.clear();
    return std::make_unique<FailingCloseSink>(written);
  }

  std::string written;

 private:
  // Reads of 1 to 9 bytes in turn, as a pipe may deliver them.
  class ShortReadSource : public zarn::ByteSource {
   public:
    ShortReadSource(std::string bytes, size_t first)
        : bytes_(std::move(bytes)), next_(first) {}
    size_t read(char* buf, size_t n) override {
      size_t count = std::min({n, next_, bytes_.size() - pos_});
      bytes_.copy(buf, count, pos_);
      pos_ += count;
      next_ = next_ % 9 + 1;
      return count;
    }

   private:
    std::string bytes_;
    size_t pos_ = 0;
    size_t next_;
  };

  class FailingCloseSink : public zarn::MemorySink {
   public:
    using MemorySink::MemorySink;
    bool close() override { return false; }
  };

  size_t firstRead_;
};

struct Run {
  int status = 0;
  std::string console;
};

Run compile(const Input& in, zarn::MemoryFileSystem& files) {
  files.files[kHeaderName] = in.header;
  files.files[kSourceName] = in.source;
  zarn::NoKeyboard keyboard;
  Run run;
  {
    // The console writes out what it holds when it goes.
    zarn::MemorySink out(run.console);
    zarn::Console console(out);
    run.status = zarn::runZarn({"p"}, files, console, keyboard);
  }
  return run;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The input files are left as they were, and the ROM file is there exactly
// when the run succeeded.
void checkFiles(const Input& in, const zarn::MemoryFileSystem& files,
                bool romExpected) {
  require(files.files.count(kRomName) == (romExpected ? 1u : 0u),
          romExpected ? "no ROM file after success"
                      : "ROM file left after failure");
  require(files.files.size() == (romExpected ? 3u : 2u),
          "files other than header, source and ROM");
  require(files.files.at(kHeaderName) == in.header, "header file changed");
  require(files.files.at(kSourceName) == in.source, "source file changed");
}

// The lines of the ROM text; every one must end in CR LF, and no LF may
// stand alone.
std::vector<std::string_view> splitLines(std::string_view rom) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < rom.size()) {
    size_t end = rom.find("\r\n", pos);
    require(end != std::string_view::npos, "ROM text does not end in CR LF");
    std::string_view line = rom.substr(pos, end - pos);
    require(line.find('\n') == std::string_view::npos, "bare LF in ROM");
    lines.push_back(line);
    pos = end + 2;
  }
  return lines;
}

std::string hexIndex(int32_t i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(i));
  return buf;
}

bool isNumberCell(std::string_view text) {
  if (text.size() != 7 || text.substr(0, 2) != "X\"" || text[6] != '"') {
    return false;
  }
  for (char c : text.substr(2, 4)) {
    bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!digit) return false;
  }
  return true;
}

// A cell text is one token: a fixed instruction name, a number cell or a
// header text, none of which can hold a separator byte or a Ctrl-Z.
bool isToken(std::string_view text) {
  return !text.empty() &&
         text.find_first_of(std::string_view(" \t\n\v\f\r\0\x1a", 8)) ==
             std::string_view::npos;
}

// One cell line: tab, text, [comma,] blank, two tabs, "--", hex index.
std::string_view cellText(std::string_view line, int32_t i, bool last) {
  std::string tail = " \t\t--" + hexIndex(i);
  require(line.size() > tail.size() + 1 && line[0] == '\t', "cell line shape");
  require(endsWith(line, tail), "cell line index comment");
  std::string_view text = line.substr(1, line.size() - 1 - tail.size());
  if (!last) {
    require(endsWith(text, ","), "comma missing after a cell");
    text.remove_suffix(1);
  }
  return text;
}

// Texts that look like number cells but are not well-formed may come only
// from the header, which may hold any token.
void checkCell(std::string_view text, const Input& in) {
  require(isToken(text), "cell text is not one token");
  if (text.substr(0, 2) == "X\"" && in.header.find(text) == std::string::npos) {
    require(isNumberCell(text), "number cell without four lowercase digits");
  }
}

void checkRom(std::string_view rom, const Input& in) {
  std::vector<std::string_view> lines = splitLines(rom);
  require(lines.size() >= 5, "ROM text shorter than two cells");
  require(lines.size() - 3 <= kMaxCells, "more than 8000 cells");
  require(lines[0] == kRomLine1 && lines[1] == kRomLine2, "ROM head lines");
  require(lines.back() == kRomLast, "ROM closing line");
  auto cells = static_cast<int32_t>(lines.size() - 3);
  for (int32_t i = 0; i < cells; ++i) {
    std::string_view text = cellText(lines[i + 2], i, i == cells - 1);
    checkCell(text, in);
    if (i == 0) require(text == "JMP", "cell 0 is not JMP");
    if (i == 1) require(isNumberCell(text), "cell 1 is not the start of main");
    if (i == cells - 1)
      require(text == "X\"0000\"", "last cell is not X\"0000\"");
  }
}

void checkRun(const Input& in, const Run& run,
              const zarn::MemoryFileSystem& files) {
  require(run.status == 0 || run.status == 1 || run.status == -1,
          "exit status not 0, 1 or -1");
  checkFiles(in, files, run.status == 0);
  if (run.status == 0) {
    require(endsWith(run.console, "\nCreated .rom file \n"),
            "success not reported");
    checkRom(files.files.at(kRomName), in);
  } else if (run.status == 1) {
    require(endsWith(run.console, "\nNo .rom file created\n"),
            "failure not reported");
  }
}

// The errors of zarn's console, as zarn-check words them, in zarn's order.
class ConsoleErrors : public zarn::Messages {
 public:
  void echo(std::string_view) override {}
  void report(const zarn::Message& m) override {
    zarn::MessageRow row = zarn::messageRow(m.kind);
    if (row.audience == zarn::Audience::ConsoleError) texts.push_back(zarn::escaped(row.check(m)));
  }
  std::vector<std::string> texts;
};

// The columns a position may have on each line of a file: up to its line
// end, and on the last line up to just after the file's last byte.
std::vector<long> lineLengths(const std::string& bytes) {
  std::vector<long> lengths;
  long length = 0;
  for (char c : bytes) {
    if (c == '\n') {
      lengths.push_back(length + 1);
      length = 0;
    } else {
      ++length;
    }
  }
  lengths.push_back(length + 1);
  return lengths;
}

bool inFile(const std::vector<long>& lengths, long line, long column) {
  return line >= 1 && line <= static_cast<long>(lengths.size()) && column >= 1 &&
         column <= lengths[line - 1];
}

// The cells of a listing, from its column heading to the empty line that
// ends them: on each line that starts with a blank and has the address
// within its first 11 columns, the address and the text after it.
struct ListedCell {
  std::string address;
  std::string text;
};

std::vector<ListedCell> listedCells(std::string_view listing) {
  std::vector<ListedCell> cells;
  size_t pos = listing.find("\nline       cell  text\n");
  require(pos != std::string_view::npos, "listing without its column heading");
  pos += 23;
  while (pos < listing.size()) {
    size_t end = listing.find('\n', pos);
    require(end != std::string_view::npos, "listing line without its end");
    std::string_view line = listing.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) break;
    if (line[0] != ' ') continue;
    size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos || at >= 11) continue;  // goes on from above
    size_t gap = line.find(' ', at);
    require(gap == 11 && line.substr(11, 2) == "  ", "listing cell line shape");
    size_t textEnd = std::min(line.find(' ', 13), line.size());
    cells.push_back({std::string(line.substr(at, gap - at)),
                     std::string(line.substr(13, textEnd - 13))});
  }
  return cells;
}

// A listing line passes 100 characters only for a long text or name of
// the header, a long name whose bytes are spelled out, or a piece of a
// source line whose bytes are (up to 4 characters for each of its 79).
// The bytes that an escaped text stands for: \xHH a byte, \r a CR, any other
// byte itself.
std::string unescaped(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'r') {
      bytes += '\r';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      auto digit = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
      };
      bytes += static_cast<char>(digit(text[i + 2]) * 16 + digit(text[i + 3]));
      i += 3;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

void checkListingWidth(std::string_view listing, const Input& in) {
  // A name in the listing is escaped on its own, and where a piece's edge
  // cuts a character in two its bytes are escaped there and not in the
  // whole text: such a name is found by its bytes.
  const std::string header = zarn::escaped(in.header) + " " + zarn::escaped(in.source);
  const std::string rawText = in.header + " " + in.source;
  for (size_t pos = 0, end; pos < listing.size(); pos = end + 1) {
    end = listing.find('\n', pos);
    std::string_view line = listing.substr(pos, end - pos);
    if (line.size() <= 100) continue;
    if (line[0] >= '0' && line[0] <= '9') {
      require(line.size() <= 13 + 4 * 79, "listing source line longer than its escaped piece");
      continue;
    }
    bool headerToken = false;
    for (size_t t = 0; t < line.size() && !headerToken;) {
      size_t stop = std::min(line.find(' ', t), line.size());
      // A place in a definition is its name and "+" an offset.
      std::string_view token = line.substr(t, stop - t);
      size_t plus = token.rfind('+');
      if (plus != std::string_view::npos && plus > 0 &&
          token.find_first_not_of("0123456789abcdef", plus + 1) == std::string_view::npos) {
        token = token.substr(0, plus);
      }
      headerToken = token.size() > 20 && (header.find(token) != std::string::npos ||
                                          rawText.find(unescaped(token)) != std::string::npos);
      t = stop + 1;
    }
    require(headerToken, "listing line longer than 100 characters");
  }
}

// zarn-check's listing holds the ROM's cells, in order, at their
// addresses; where zarn made no ROM, the 8000 cells that the ROM holds,
// and a note at its end.
void checkListing(const Input& in, std::string_view listing, std::string_view rom) {
  std::vector<ListedCell> cells = listedCells(listing);
  checkListingWidth(listing, in);
  for (size_t i = 0; i < cells.size(); ++i) {
    require(cells[i].address == hexIndex(static_cast<int32_t>(i)), "listing address out of order");
  }
  if (rom.empty()) {
    require(cells.size() == kMaxCells, "listing without a ROM holds other than 8000 cells");
    require(endsWith(listing, " writes no p.rom for this program.\n"),
            "listing without a ROM does not say so at its end");
    return;
  }
  std::vector<std::string_view> lines = splitLines(rom);
  require(cells.size() == lines.size() - 3, "listing holds other cells than the ROM");
  for (size_t i = 0; i < cells.size(); ++i) {
    auto index = static_cast<int32_t>(i);
    require(cells[i].text == zarn::escaped(cellText(lines[i + 2], index, i + 1 == cells.size())),
            "listing cell differs from the ROM");
  }
}

// zarn-check on the same files: every diagnostic stands in its file, and
// its errors are zarn's console messages, one for one, in order. Its
// listing is checked against zarn's ROM (empty when zarn made none).
void checkDiagnostics(const Input& in, std::string_view rom) {
  zarn::MemoryFileSystem files;
  files.files[kHeaderName] = in.header;
  files.files[kSourceName] = in.source;
  ConsoleErrors zarnErrors;
  zarn::NoKeyboard keyboard;
  zarn::runZarn({"p"}, files, zarnErrors, keyboard);

  zarn::MemoryFileSystem checkFiles;
  checkFiles.files[kHeaderName] = in.header;
  checkFiles.files[kSourceName] = in.source;
  std::string report;
  zarn::MemorySink reportSink(report);
  int status = zarn::runCheck({"--listing", "p"}, checkFiles, reportSink);
  require(checkFiles.files.size() == 3 && checkFiles.files.count("p.lst") == 1,
          "listing not written as p.lst alone");
  const std::string& listing = checkFiles.files.at("p.lst");
  checkListing(in, listing, rom);
  std::vector<long> headerLines = lineLengths(in.header);
  std::vector<long> sourceLines = lineLengths(in.source);
  std::vector<std::string> errors;
  size_t lines = 0, pos = 0;
  std::string last;
  while (pos < report.size()) {
    size_t end = report.find('\n', pos);
    require(end != std::string::npos, "zarn-check line without its end");
    std::string line = report.substr(pos, end - pos);
    pos = end + 1;
    ++lines;
    last = line;
    const std::vector<long>* file = line.rfind(kHeaderName, 0) == 0 ? &headerLines
                                    : line.rfind(kSourceName, 0) == 0 ? &sourceLines
                                                                      : nullptr;
    if (file == nullptr) continue;  // the summary
    size_t name = line.find(':');
    char* rest = nullptr;
    long l = std::strtol(line.c_str() + name + 1, &rest, 10);
    long c = std::strtol(rest + 1, &rest, 10);
    require(inFile(*file, l, c), "diagnostic outside its file");
    std::string_view tail(rest);
    if (tail.rfind(": error: ", 0) == 0) errors.emplace_back(tail.substr(9));
  }
  require(errors == zarnErrors.texts, "zarn-check errors differ from zarn's messages");
  require(status == (errors.empty() ? 0 : 1), "zarn-check status");
  require(lines == 0 || last.find(':') == std::string::npos, "no summary line last");
}

// Every diagnostic spans the word it is about: bytes of one line of its
// file and no separator (a byte 0 or 26 that it names is one byte), or
// nothing after the file's last byte.
class SpanCheck : public zarn::DiagnosticSink {
 public:
  explicit SpanCheck(const Input& in) : in_(in) {}
  void take(const zarn::Diagnostic& d) override {
    const std::string& text = d.file == zarn::MessageFile::Header ? in_.header : in_.source;
    size_t offset = 0;
    for (uint32_t line = 1; line < d.at.line && offset <= text.size(); ++line) {
      size_t lf = text.find('\n', offset);
      offset = lf == std::string::npos ? text.size() + 1 : lf + 1;
    }
    offset += d.at.column - 1;
    require(offset + d.length <= text.size(), "a diagnostic's word past its file's end");
    std::string_view word(text.data() + offset, d.length);
    bool oneByte = d.length == 1 && (word[0] == 0 || word[0] == 26);
    require(oneByte || word.find_first_of(std::string_view(" \t\n\0", 4)) == word.npos,
            "a diagnostic's word holds a separator");
    require(!zarn::messageRow(d.kind).atEnd || d.length == 0, "a word after the file's end");
  }

 private:
  const Input& in_;
};

void checkSpans(const Input& in) {
  zarn::MemoryFileSystem files;
  files.files[kHeaderName] = in.header;
  files.files[kSourceName] = in.source;
  SpanCheck spans(in);
  zarn::checkProgram("p", false, files, spans);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in = splitInput(data, size);

  zarn::MemoryFileSystem files;
  Run run = compile(in, files);
  checkRun(in, run, files);

  std::string rom = run.status == 0 ? files.files.at(kRomName) : "";
  HostileFileSystem hostile(size % 9 + 1);
  Run second = compile(in, hostile);
  // The failed close is reported after the end-of-source text.
  std::string console = run.console;
  if (run.status == 0) console += "\nproblem writing .ROM file\n";
  require(second.console == console,
          "console differs with short reads or a second compile");
  require(hostile.written == rom,
          "ROM differs with short reads or a second compile");
  require(second.status == (run.status == 0 ? -1 : run.status),
          "failed ROM close not reported as -1");
  checkFiles(in, hostile, false);

  checkDiagnostics(in, rom);
  checkSpans(in);
  return 0;
}
