#include "driver/console_messages.h"

namespace zarn {

namespace {

// How a message sits among the rest of the console text.
enum class Shape {
  Framed,    // a line end that flushes, the text, a line end that flushes
  Inline,    // a line end, the text and a line end, unflushed, in order
  Early,     // the text and a line end: the first and last thing shown
  Bare,      // the text alone, with no line end at all
  Prompt,    // a line end that flushes, then the text, flushed
};

Shape shapeOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Usage: return Shape::Bare;
    case MessageKind::NoHeaderFile:
    case MessageKind::NoSourceFile:
    case MessageKind::NoRomFile:
    case MessageKind::HeaderReadFailed: return Shape::Early;
    case MessageKind::ListEmpty: return Shape::Inline;
    case MessageKind::Prompt: return Shape::Prompt;
    default: return Shape::Framed;
  }
}

}  // namespace

void ConsoleMessages::report(const Message& m) {
  if (isHazard(m.kind)) return;
  std::string text = consoleText(m);
  switch (shapeOf(m.kind)) {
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
  }
}

}  // namespace zarn
