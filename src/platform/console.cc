#include "platform/console.h"

namespace zarn {

void Console::framed(std::string_view text) {
  write("\n");
  flush();
  write(text);
  write("\n");
  flush();
}

}  // namespace zarn
