// libFuzzer harness: one whole compile in memory per input, then the checks
// that every run must pass, whatever bytes the header and source hold.
//
// Input layout: the bytes before the first 0xFF are ZARN.HED, the bytes
// after it are p.zsf. An input without 0xFF is all source, under a fixed
// header of a few primitives, so that source mutations need no separator.
// (A header can therefore never hold a 0xFF byte; a source can.)
//
// Each input is compiled twice: once into an ordinary ROM file, whose
// exact text is checked, and once into a ROM file whose close fails, which
// must end with status -1 and no ROM file left. Both runs must show the
// same console text, so no state leaks from one compile into the next.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// Memory files whose ROM sink takes every byte but fails its close, as a
// full disk reports it.
class FailingCloseFileSystem : public zarn::MemoryFileSystem {
 public:
  std::unique_ptr<zarn::ByteSink> create(const std::string& name) override {
    std::string& file = files[name];
    file.clear();
    return std::make_unique<FailingCloseSink>(file);
  }

 private:
  class FailingCloseSink : public zarn::MemorySink {
   public:
    using MemorySink::MemorySink;
    bool close() override { return false; }
  };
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in = splitInput(data, size);

  zarn::MemoryFileSystem files;
  Run run = compile(in, files);
  checkRun(in, run, files);
  if (run.status != 0) return 0;

  FailingCloseFileSystem failing;
  Run failed = compile(in, failing);
  require(failed.status == -1, "failed ROM close not reported as -1");
  checkFiles(in, failing, false);
  require(failed.console == run.console,
          "console differs between two compiles");
  return 0;
}
