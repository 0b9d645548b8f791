// The game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quop {

struct Options {
  bool headless = false;
  std::optional<bool> fullscreen;  // --fullscreen / --windowed; unset: the saved choice
  std::optional<uint64_t> steps;   // run this many fixed steps, then stop
  std::string screenshot;          // PNG written when the run stops
  uint64_t seed = 1;
  std::vector<std::string> deviceOverrides;  // key=value
  std::string logLevel = "info";
  bool help = false;
};

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace quop
