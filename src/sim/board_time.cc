#include "sim/board_time.h"

#include <array>
#include <cstdio>
#include <utility>

namespace zarn {

std::optional<double> parseFrequency(std::string_view text) {
  double value = 0;
  double scale = 1;
  bool digits = false, point = false;
  size_t at = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c >= '0' && c <= '9') {
      digits = true;
      value = value * 10 + (c - '0');
      if (point) scale *= 10;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  value /= scale;
  if (at < text.size() && text[at] == ' ') ++at;
  constexpr std::array<std::pair<std::string_view, double>, 4> kUnits = {
      {{"Hz", 1}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}}};
  for (const auto& [unit, factor] : kUnits) {
    if (text.substr(at) == unit && value > 0) return value * factor;
  }
  return std::nullopt;
}

std::string boardTime(uint64_t clocks, double hz) {
  // Whole microseconds, rounded to the nearest, then split.
  auto micros = static_cast<uint64_t>(static_cast<long double>(clocks) * 1e6L / hz + 0.5L);
  char text[40];
  std::snprintf(text, sizeof text, "%llu.%06llu s",
                static_cast<unsigned long long>(micros / 1000000),
                static_cast<unsigned long long>(micros % 1000000));
  return text;
}

std::string outputText(const Output& v, std::optional<double> hz) {
  std::string value = std::to_string(v.value);
  return hz ? boardTime(v.clock + 1, *hz) + "  " + value : value;
}

}  // namespace zarn
