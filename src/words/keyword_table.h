// The words that the compiler itself acts on, in the language's fixed order.
#pragma once

#include <optional>
#include <string_view>

namespace zarn {

struct Compiler;

// The index (0 to 50) of the keyword that word names, in any letter case.
std::optional<int> findKeyword(std::string_view word);
void runKeyword(Compiler& c, int index);

}  // namespace zarn
