// The game itself, run headless as a separate program on what a test prepared: the level
// files it plays and the documents folder that keeps its save between runs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quop::testing {

struct GameRun {
  int code = -1;  // the exit code; -1 when the program did not exit by itself
  std::string out, err;
};

// The game program of this build ("quop" in the build folder).
std::filesystem::path gameProgram();

// Runs the game headless with `args` (each quoted), its documents folder `documents`; what
// it prints is kept in `scratch`.
GameRun runGame(const std::filesystem::path& documents, const std::filesystem::path& scratch,
                const std::vector<std::string>& args);

}  // namespace quop::testing
