// What this process gets from its host: standard output as a byte sink, and
// the process-wide settings that the console stream relies on.
#pragma once

#include <string>
#include <string_view>

#include "platform/byte_stream.h"

namespace zarn {

// Standard output, unbuffered below our own console buffer.
class StdoutSink : public ByteSink {
 public:
  bool write(const char* data, size_t n) override;
  bool flush() override;
};

// Writes the bytes to standard output as they are, past our own buffers,
// again where a signal interrupted the write; false when they could not
// all be written.
bool writeStandardOutput(std::string_view bytes);

// Writes the text to standard error, in the host's text mode; false when
// it could not all be written.
bool writeStandardError(std::string_view text);

// Called once at start, before anything is opened: standard input, output
// and error are there (on the null device where the process had none), and
// a closed pipe or a file-size limit shows as a failed write instead of
// ending the process. False when that cannot be made so.
bool prepareHostProcess();

// Standard output in binary, unbuffered below our own buffers: the line
// ends are the ones written (StdoutSink makes CR LF where the host wants
// them), and each write is checked as it is made.
void useBinaryStandardOutput();

// Standard input in binary: the bytes come as they were sent.
void useBinaryStandardInput();

// A write to a closed pipe fails instead of ending the process, so that a
// reader gone away shows as a failed write.
void ignoreClosedPipes();

// Whatever standard input holds now, up to size bytes, again where a
// signal interrupted the read: a pipe gives what has been written to it.
// 0 at its end or when it cannot be read.
size_t readStandardInput(char* data, size_t size);

// Whether standard input is a console, not a file, a pipe or the null
// device.
bool standardInputIsConsole();

// Whether standard input has bytes, or its end, to read now, without
// waiting. On Windows only a pipe is looked into (a file always has, a
// console never), and a pipe that cannot be peeked into (Wine's) has none.
bool standardInputWaiting();

// The process's current folder, in the host's spelling (on Windows with
// its drive letter and backslashes); empty when the host cannot say.
std::string currentFolder();

}  // namespace zarn
