#include "driver/run.h"

#include "front/compiler.h"
#include "output/rom_writer.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"

namespace zarn {

namespace {

// The header is read whole and closed before the source is opened.
bool readHeader(Compiler& c, FileSystem& files) {
  std::unique_ptr<ByteSource> header = files.openRead("ZARN.HED");
  if (!header) {
    c.console.write("problem opening .HED file\n");
    return false;
  }
  TextReader reader(*header);
  bool ended = loadHeader(c.dictionary, reader);
  header.reset();
  if (!ended) c.console.framed("No END in .HED file");
  return true;
}

// Cell 1 gets the start of main; the last cell, normally the RET of the
// last definition, becomes 0.
void finishImage(Compiler& c) {
  if (const DictEntry* main = c.dictionary.find("main")) {
    c.image.patch(main->value, 1);
  }
  c.image.patch(0, c.image.here() - 1);
}

}  // namespace

int runZarn(const std::vector<std::string>& args, FileSystem& files,
            Console& console, Keyboard& keyboard) {
  if (args.empty()) {
    console.write("At DOS prompt, type:  zarn <.zsf_filename> (No ext)");
    return 1;
  }
  Compiler c(console, keyboard);
  if (!readHeader(c, files)) return 1;
  std::unique_ptr<ByteSource> source = files.openRead(args[0] + ".zsf");
  if (!source) {
    console.write("problem opening .ZSF file\n");
    return 1;
  }
  std::string romName = args[0] + ".rom";
  std::unique_ptr<ByteSink> romFile = files.create(romName);
  if (!romFile) {
    console.write("problem opening .ROM file\n");
    return 1;
  }
  TextWriter rom(*romFile);

  c.image.emit("JMP");
  c.image.emitNumber(0);
  TextReader sourceReader(*source);
  compileSource(c, sourceReader);

  int status = 1;
  if (!c.image.overflowed()) {
    finishImage(c);
    writeRomFile(rom, c.image);
    source.reset();
    status = rom.close();
  } else {
    source.reset();
    rom.close();
  }
  // Whatever the ROM file holds after a failure is not a program: leave no
  // file behind that a build could take for one.
  if (status != 0) files.removeFile(romName);
  return status;
}

}  // namespace zarn
