// What every companion program answers alike, as GNU programs do: --help
// and --version on standard output with status 0, one version for all of
// zarn's programs, the build's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#ifndef ZARN_VERSION
#define ZARN_VERSION "unknown"
#endif

namespace zarn {

inline constexpr char kVersion[] = ZARN_VERSION;

enum class InfoRequest { None, Help, Version };

// The first --help or --version among the options, before a "--" (after
// it every argument is a name); with both, the first one wins.
InfoRequest infoRequest(const std::vector<std::string>& args);

// "zarn-check 1.0.0\n".
std::string versionLine(std::string_view program);

// Where the program's own name does not end in ".zsf": a source named with
// or without its extension, as every companion takes it.
std::string programName(const std::string& name);

// The bounds of --max-cycles, the same in zarn-sim, zarn-ghdl and the
// ROM tests: a number of 1 to 9 digits.
inline constexpr uint64_t kMaxCyclesMost = 999999999;

}  // namespace zarn
