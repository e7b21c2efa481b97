#include "front/compile.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace zarn {
namespace {

struct NumberCase {
  const char* word;
  std::optional<int32_t> base10;
  std::optional<int32_t> base16;
};

constexpr auto no = std::nullopt;

const NumberCase kCases[] = {
    {"12", 12, 18},
    {"-5", -5, -5},
    {"+7", 7, 7},
    {"1f", no, 31},
    {"1F", no, 31},
    {"0x1F", no, 31},
    {"0X1f", no, 31},
    {"-0x10", no, -16},
    {"0x", no, no},
    {"ADD", no, 2781},
    {"12.5", 12, 18},
    {"12.", 12, 18},
    {"12.x", 12, 18},
    {"1.2.3", 1, 1},
    {".", 0, 0},
    {".5", 0, 0},
    {"+.", no, no},
    {"-.", no, no},
    {"+", no, no},
    {"-", no, no},
    {"2147483647", INT_MAX, INT_MAX},
    {"2147483648", INT_MAX, INT_MAX},
    {"-2147483648", INT_MIN, INT_MIN},
    {"-2147483649", INT_MIN, INT_MIN},
    {"4294967296", INT_MAX, INT_MAX},
    {"99999999999999999999", INT_MAX, INT_MAX},
    {"FFFFFFFF", no, INT_MAX},
    {"-FFFFFFFF", no, INT_MIN},
    {"1ab", no, 427},
    {"5\r", no, no},
    {"\f12", 12, 18},
    {"\v-3", -3, -3},
    {"\f.", no, no},
    {"0", 0, 0},
    {"-0", 0, 0},
    {"z", no, no},
    // The first character past the base's digits ends no number.
    {"1a", no, 26},
    {"9:", no, no},
    {"1g", no, no},
    {"1G", no, no},
    {"0/", no, no},
    {"10x", no, no},
    {"+-1", no, no},
};

TEST(ParseNumber, MatchesTableInBothBases) {
  for (const auto& c : kCases) {
    EXPECT_EQ(c.base10, parseNumber(c.word, 10)) << "base 10: " << c.word;
    EXPECT_EQ(c.base16, parseNumber(c.word, 16)) << "base 16: " << c.word;
  }
}

}  // namespace
}  // namespace zarn
