/*
 * Runs the program through the shell as one command line and waits for it to end. Its two output
 * streams are redirected to files, which are read back whole into the result.
 */
#include "tests/support/game_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quop::testing {
namespace {

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::filesystem::path gameProgram() {
  const char* b = std::getenv("QUOP_BUILD_DIR");
  return (b ? std::filesystem::path(b) : std::filesystem::current_path()) / "quop";
}

GameRun runGame(const std::filesystem::path& documents, const std::filesystem::path& scratch,
                const std::vector<std::string>& args) {
  // The folder must exist beforehand, since the shell's redirection creates only the files; a
  // second run in the same folder overwrites both.
  auto out = scratch / "out.txt", err = scratch / "err.txt";
  std::string cmd = gameProgram().string() + " --headless --device documents=" + documents.string();
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " >" + out.string() + " 2>" + err.string();
  int status = std::system(cmd.c_str());
  GameRun r;
  // system() gives a wait status, from which the exit code has to be extracted.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readAll(out);
  r.err = readAll(err);
  return r;
}

}  // namespace quop::testing
