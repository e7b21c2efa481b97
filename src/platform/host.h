// What this process gets from its host: standard output as a byte sink, and
// the process-wide settings that the console stream relies on.
#pragma once

#include "platform/byte_stream.h"

namespace zarn {

// Standard output, unbuffered below our own console buffer.
class StdoutSink : public ByteSink {
 public:
  bool write(const char* data, size_t n) override;
  bool flush() override;
};

// Called once at start: a closed pipe on standard output must show as a
// failed write, not end the process.
void prepareHostProcess();

}  // namespace zarn
