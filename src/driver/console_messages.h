// zarn's console: the echo of the source and every message, each in the
// shape the console has always shown it.
#pragma once

#include "common/messages.h"
#include "platform/console.h"

namespace zarn {

class ConsoleMessages : public Messages {
 public:
  explicit ConsoleMessages(Console& console) : console_(console) {}
  void echo(std::string_view text) override { console_.write(text); }
  void report(const Message& m) override;

 private:
  Console& console_;
};

}  // namespace zarn
