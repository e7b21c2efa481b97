// What the host's file system says of its files beyond their bytes, for
// zarn-check's messages and its refusals.
#pragma once

#include "check/scanned_files.h"

namespace zarn {

class HostFileFacts : public FileFacts {
 public:
  std::string whyNotOpened(const std::string& name, bool* atOpen) override;
  bool readableTwice(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
};

}  // namespace zarn
