#include "driver/run.h"

#include "driver/console_messages.h"
#include "front/compile.h"
#include "image/header_file.h"
#include "output/rom_writer.h"
#include "platform/text_reader.h"

namespace zarn {

namespace {

// The header is read whole and closed before the source is opened.
bool readHeader(Compiler& c, FileSystem& files) {
  std::unique_ptr<ByteSource> header = files.openRead("ZARN.HED");
  if (!header) {
    c.report.report(MessageKind::NoHeaderFile, MessageFile::None, {});
    return false;
  }
  TextReader reader(*header);
  HeaderRead read =
      loadHeader(c.dictionary, reader, c.listing ? &c.listing->primitives : nullptr);
  // A header cut short by a read error would compile with primitives
  // missing: the run ends as for one that cannot be opened.
  if (reader.failed()) {
    c.report.report(MessageKind::HeaderReadFailed, MessageFile::Header, read.end);
    return false;
  }
  if (!read.ended) c.report.report(MessageKind::NoEnd, MessageFile::Header, read.end);
  c.headerMainAt = read.mainAt;
  return true;
}

using SourceCompile = Position (*)(Compiler&, TextReader&);

// The startup jump, then the whole source. True when the image is the
// whole program: a source cut short by a read error, or a program that
// outgrew the ROM, has no ROM, since whatever the file would hold is not
// the program. compile is compileSource, or compileSourceNoted for a
// compile that notes its words; each is built into a copy of its own.
template <SourceCompile compile = compileSource>
bool compileOpened(Compiler& c, ByteSource& source) {
  c.image.emit(Instruction::Jmp);
  c.image.emitNumber(0);
  TextReader reader(source);
  Position end = compile(c, reader);
  if (reader.failed()) {
    c.report.report(MessageKind::SourceReadFailed);
    return false;
  }
  warnAboutProgram(c, end);
  return !c.image.overflowed();
}

// Cell 1 gets the start of main; the last cell, normally the RET of the
// last definition, becomes 0.
void finishImage(Compiler& c) {
  if (const DictEntry* main = c.dictionary.find("main")) {
    c.image.patch(main->value, 1);
  }
  int32_t last = c.image.here() - 1;
  if (c.listing) {
    c.listing->lastCellWas = c.image.isNumber(last)
                                 ? std::string(formatNumberCell(c.image.number(last)).view())
                                 : std::string(c.image.text(last));
  }
  c.image.patch(0, last);
}

}  // namespace

int runZarn(const std::vector<std::string>& args, FileSystem& files,
            Messages& messages, Keyboard& keyboard) {
  Compiler c(messages, keyboard);
  if (args.empty()) {
    c.report.report(MessageKind::Usage, MessageFile::None, {});
    return 1;
  }
  if (!readHeader(c, files)) return 1;
  std::unique_ptr<ByteSource> source = files.openRead(args[0] + ".zsf");
  if (!source) {
    c.report.report(MessageKind::NoSourceFile, MessageFile::None, {});
    return 1;
  }
  const std::string romName = args[0] + ".rom";
  FailedOutputRemoval removal{files, romName};
  std::unique_ptr<ByteSink> romFile = files.create(romName);
  if (!romFile) {
    removal.keep = true;  // not this run's to remove
    c.report.report(MessageKind::NoRomFile, MessageFile::None, {});
    return 1;
  }
  RomSink rom(*romFile);

  bool complete = compileOpened(c, *source);
  c.report.report(complete ? MessageKind::RomCreated : MessageKind::NoRomCreated,
                  MessageFile::None, {});
  int status = 1;
  if (complete) {
    finishImage(c);
    writeRomFile(rom, c.image);
    source.reset();
    status = rom.close();
    if (status != 0) c.report.report(MessageKind::RomWriteFailed, MessageFile::None, {});
  } else {
    source.reset();
    rom.close();
  }
  removal.keep = status == 0;
  return status;
}

namespace {

template <SourceCompile compile>
bool compileFiles(Compiler& c, FileSystem& files, const std::string& name) {
  if (!readHeader(c, files)) return false;
  std::unique_ptr<ByteSource> source = files.openRead(name + ".zsf");
  if (!source) {
    c.report.report(MessageKind::NoSourceFile, MessageFile::None, {});
    return false;
  }
  if (compileOpened<compile>(c, *source)) finishImage(c);
  return true;
}

}  // namespace

bool compileWithoutRom(Compiler& c, FileSystem& files, const std::string& name) {
  return compileFiles<compileSource>(c, files, name);
}

bool compileNotedWithoutRom(Compiler& c, FileSystem& files, const std::string& name) {
  return compileFiles<compileSourceNoted>(c, files, name);
}

int runZarn(const std::vector<std::string>& args, FileSystem& files,
            Console& console, Keyboard& keyboard) {
  ConsoleMessages messages(console);
  return runZarn(args, files, messages, keyboard);
}

}  // namespace zarn
