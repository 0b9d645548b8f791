// Opening web addresses: in the user's browser and in the in-app web view, which on the
// desktop is the browser too. Only http and https addresses are opened, and the address
// reaches the launcher (xdg-open) as one argument of its own, never through a shell.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quop {

// Starts a program with `argv` (argv[0] is the program, looked up in PATH) without
// waiting for it; false when it could not be started.
using UrlLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// True for "http://" or "https://" (any case) followed by a host, with no blanks or
// control characters anywhere.
bool isOpenableUrl(std::string_view url);

class UrlOpener {
 public:
  UrlOpener();
  ~UrlOpener();
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  // The can-open test: an openable address and a launcher to open it with.
  bool canOpen(std::string_view url) const;
  bool open(std::string_view url);
  bool openInWebView(std::string_view url);

  // Tests: replaces the launcher (an empty function puts xdg-open back).
  void setLauncher(UrlLauncher launcher) { launcher_ = std::move(launcher); }
  // Collects launched programs that have ended (the step does it too).
  void reap();

 private:
  bool launch(std::string_view url, const char* how);
  bool spawn(const std::vector<std::string>& argv);

  UrlLauncher launcher_;
  std::vector<pid_t> children_;
};

UrlOpener& urlOpener();

}  // namespace quop
