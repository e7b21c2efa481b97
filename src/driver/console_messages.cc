#include "driver/console_messages.h"

namespace zarn {

void ConsoleMessages::report(const Message& m) {
  MessageRow row = messageRow(m.kind);
  if (row.audience == Audience::Warning) return;
  std::string text = row.console(m);
  switch (row.shape) {
    case Shape::Framed:
      console_.framed(text);
      break;
    case Shape::Inline:
      console_.write("\n" + text + "\n");
      break;
    case Shape::Early:
      console_.write(text + "\n");
      break;
    case Shape::Bare:
      console_.write(text);
      break;
    case Shape::Prompt:
      console_.write("\n");
      console_.flush();
      console_.write(text);
      console_.flush();
      break;
    case Shape::Never: break;
  }
}

}  // namespace zarn
