#include "driver/run.h"

#include "common/file_names.h"
#include "driver/console_messages.h"
#include "front/compile_files.h"
#include "output/rom_writer.h"

namespace zarn {

int runZarn(const std::vector<std::string>& args, FileSystem& files,
            Messages& messages, Keyboard& keyboard) {
  Compiler c(messages, keyboard);
  if (args.empty()) {
    c.report.report(MessageKind::Usage, MessageFile::None, {});
    return 1;
  }
  if (!readHeader(c, files)) return 1;
  std::unique_ptr<ByteSource> source = files.openRead(withSuffix(args[0], kSourceSuffix));
  if (!source) {
    c.report.report(MessageKind::NoSourceFile, MessageFile::None, {});
    return 1;
  }
  const std::string romName = withSuffix(args[0], kRomSuffix);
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

int runZarn(const std::vector<std::string>& args, FileSystem& files,
            Console& console, Keyboard& keyboard) {
  ConsoleMessages messages(console);
  return runZarn(args, files, messages, keyboard);
}

}  // namespace zarn
