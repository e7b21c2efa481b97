// Number words and the literals they compile to.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zarn {

struct Compiler;

// The value of word in base 10 or 16, or none when it is not a number.
// Values beyond 32 bits are clamped to the nearest signed 32-bit value.
std::optional<int32_t> parseNumber(std::string_view word, int base);

// Compiles LIT and the value inside a definition; word is the number as
// written, for the report of a value that no ROM word can hold.
void compileLiteral(Compiler& c, std::string_view word, int32_t value);

}  // namespace zarn
