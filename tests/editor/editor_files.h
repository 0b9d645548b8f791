// Files for the editor's tests: a folder the game cannot write to while the guard lives, and
// the shipped levels with their recorded taps.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/editor/editor_fixture.h"

namespace quop::testing {

// The folder read-only while alive. Permissions do not stop the superuser: for a test run as
// root no file may grow meanwhile either, so that every write fails as it would.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    std::filesystem::permissions(folder_, std::filesystem::perms(0555));
    if (::geteuid() == 0) {
      getrlimit(RLIMIT_FSIZE, &old_);
      oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit none = old_;
      none.rlim_cur = 0;
      setrlimit(RLIMIT_FSIZE, &none);
      limited_ = true;
    }
  }
  ~UnwritableFolder() {
    if (limited_) {
      setrlimit(RLIMIT_FSIZE, &old_);
      std::signal(SIGXFSZ, oldHandler_);
    }
    std::filesystem::permissions(folder_, std::filesystem::perms(0755));
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

 private:
  std::filesystem::path folder_;
  struct rlimit old_ {};
  void (*oldHandler_)(int) = SIG_DFL;
  bool limited_ = false;
};

inline std::filesystem::path sourceTree() {
  const char* s = std::getenv("QUOP_SOURCE_DIR");
  return s ? std::filesystem::path(s) : std::filesystem::current_path().parent_path();
}

// The recorded taps of a shipped level ("content/levels/<e>-<l>.taps"), comment lines left out.
inline std::string recordedTaps(const std::string& level) {
  std::ifstream in(sourceTree() / "content/levels" / (level + ".taps"));
  std::string line, taps;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') taps += line;
  return taps;
}

}  // namespace quop::testing
