#include "sim/sim_program.h"

#include "common/file_names.h"
#include "sim/rom_words.h"

namespace zarn {

namespace {

bool loadRom(const std::string& rom, FileSystem& files, SimProgram* p, std::string* errors) {
  std::string reason;
  bool atOpen = false;
  std::optional<std::string> bytes = readWholeFile(files, rom, &reason, &atOpen);
  if (!bytes) {
    *errors += "zarn-sim: cannot " + std::string(atOpen ? "open " : "read ") + rom + ": " +
               reason + "\n";
    return false;
  }
  std::vector<std::string> texts;
  std::string problem;
  if (!wordsOfRomFile(*bytes, &p->words, &texts, &problem)) {
    *errors += "zarn-sim: " + rom + ": " + problem + "\n";
    return false;
  }
  // A listing beside the ROM names the source lines, as zarn-ghdl's do.
  if (hasSuffix(rom, kRomSuffix)) {
    std::string listingName = withSuffix(withoutSuffix(rom, kRomSuffix), kListingSuffix);
    std::optional<std::string> listing = readWholeFile(files, listingName, &reason, &atOpen);
    if (listing) p->lines = CellLines::fromListing(*listing, listingName, texts);
  }
  // The listing knows lines, not columns nor words.
  p->places.resize(p->words.size());
  for (uint32_t cell = 0; cell < p->words.size(); ++cell) {
    std::optional<uint32_t> line = p->lines.line(cell);
    if (line) p->places[cell] = SourcePlace{*line, 0, {}};
  }
  if (!p->lines.empty()) p->source = p->lines.source();
  return true;
}

}  // namespace

bool loadProgram(const std::string& name, const std::string& rom, FileSystem& files,
                 SimProgram* p, std::string* errors) {
  if (!rom.empty()) return loadRom(rom, files, p, errors);
  p->compile = std::make_unique<KeptCompile>();
  KeptCompile& k = *p->compile;
  k.compiler.listing = &k.record;
  if (!checkCompile(k.compiler, k.diagnostics, files, name, "zarn-sim", errors)) {
    return false;
  }
  if (k.diagnostics.errors() > 0) return false;
  std::string problem;
  if (!wordsOfImage(k.compiler.image, &p->words, &problem)) {
    *errors += "zarn-sim: " + withSuffix(name, kSourceSuffix) + ": " + problem + "\n";
    return false;
  }
  p->source = withSuffix(name, kSourceSuffix);
  size_t slash = p->source.find_last_of("/\\");
  if (slash != std::string::npos) p->source.erase(0, slash + 1);
  p->lines = CellLines(k.record, p->source);
  p->places.resize(p->words.size());
  for (const WordCells& w : k.record.words) {
    for (int32_t cell = w.first; cell < w.end; ++cell) {
      if (cell >= 0 && static_cast<size_t>(cell) < p->places.size()) {
        p->places[static_cast<size_t>(cell)] = SourcePlace{w.at.line, w.at.column, w.word};
      }
    }
  }
  return true;
}

std::optional<uint16_t> SimProgram::firstCellOfLine(uint32_t line) const {
  for (uint32_t cell = 0; cell < places.size(); ++cell) {
    if (places[cell] && places[cell]->line == line) return static_cast<uint16_t>(cell);
  }
  return std::nullopt;
}

std::optional<uint16_t> SimProgram::firstCellOfDefinition(std::string_view word) const {
  if (!compile) return std::nullopt;
  const DictEntry* entry = compile->compiler.dictionary.find(word);
  // A primitive's entry holds its text, and no cell.
  if (!entry || entry->value <= 0 || static_cast<size_t>(entry->value) >= words.size()) {
    return std::nullopt;
  }
  return static_cast<uint16_t>(entry->value);
}

}  // namespace zarn
