// Runs the game from parsed options: a window or headless, the main loop, and the end of
// the run (screenshot, exit code).
#pragma once

#include <string>
#include <vector>

namespace quop {

// The whole program; returns the process exit code.
int runQuop(const std::vector<std::string>& args);

}  // namespace quop
