#include "front/compile_files.h"

#include "common/file_names.h"
#include "front/compile.h"
#include "image/header_file.h"
#include "image/rom_text.h"
#include "platform/text_reader.h"

namespace zarn {

// The header is read whole and closed before the source is opened.
bool readHeader(Compiler& c, FileSystem& files) {
  std::unique_ptr<ByteSource> header = files.openRead(kHeaderFileName);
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

namespace {

using SourceCompile = Position (*)(Compiler&, TextReader&);

// compile is compileSource, or compileSourceNoted for a compile that notes
// its words; each is built into a copy of its own.
template <SourceCompile compile>
bool compileWith(Compiler& c, ByteSource& source) {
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

template <SourceCompile compile>
bool compileFiles(Compiler& c, FileSystem& files, const std::string& name) {
  if (!readHeader(c, files)) return false;
  std::unique_ptr<ByteSource> source = files.openRead(withSuffix(name, kSourceSuffix));
  if (!source) {
    c.report.report(MessageKind::NoSourceFile, MessageFile::None, {});
    return false;
  }
  if (compileWith<compile>(c, *source)) finishImage(c);
  return true;
}

}  // namespace

bool compileOpened(Compiler& c, ByteSource& source) {
  return compileWith<compileSource>(c, source);
}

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

bool compileWithoutRom(Compiler& c, FileSystem& files, const std::string& name) {
  return compileFiles<compileSource>(c, files, name);
}

bool compileNotedWithoutRom(Compiler& c, FileSystem& files, const std::string& name) {
  return compileFiles<compileSourceNoted>(c, files, name);
}

}  // namespace zarn
