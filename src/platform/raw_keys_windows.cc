// Windows has no raw mode here yet: zarn-sim --terminal says that it wants
// a terminal, as it does for a pipe.
#include "platform/raw_keys.h"

namespace zarn {

struct RawKeys::State {};

RawKeys::RawKeys() = default;
RawKeys::~RawKeys() = default;
bool RawKeys::enter() { return false; }
void RawKeys::leave() {}
std::optional<uint8_t> RawKeys::next(int) { return std::nullopt; }
bool RawKeys::ended() const { return true; }

}  // namespace zarn
