// Raw keystrokes on a POSIX terminal, through the keystroke mode that puts
// the terminal's modes back on every way out.
#include "platform/raw_keys.h"

#include "platform/host.h"
#include "platform/terminal_posix.h"

namespace zarn {

struct RawKeys::State {
  std::optional<KeystrokeMode> mode;
  TerminalBytes bytes;
};

RawKeys::RawKeys() : state_(std::make_unique<State>()) {}
RawKeys::~RawKeys() = default;

bool RawKeys::enter() {
  if (!standardInputIsConsole()) return false;
  state_->mode.emplace(true);
  return true;
}

void RawKeys::leave() { state_->mode.reset(); }

std::optional<uint8_t> RawKeys::next(int waitMs) {
  std::optional<unsigned char> b = state_->bytes.next(waitMs);
  if (!b) return std::nullopt;
  return static_cast<uint8_t>(*b);
}

bool RawKeys::ended() const { return state_->bytes.ended(); }

}  // namespace zarn
