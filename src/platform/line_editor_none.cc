// A build without a line editor: lines are read as from a pipe.
#include "platform/line_editor.h"

namespace zarn {

std::unique_ptr<LineEditor> openLineEditor() { return nullptr; }

}  // namespace zarn
