/*
 * Vets a web address, passes it to a launcher program and keeps track of the processes started.
 * Both public open calls end in launch, which checks the address, collects finished children, then
 * uses either the replacement launcher or spawn. Only spawn adds pids to children_; reap takes
 * them out again, from the step hook, the reset hook and at the start of each launch.
 */
#include "engine/services/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/scene/director.h"
#include "engine/services/services_text.h"

extern char** environ;

namespace quop {
namespace {

constexpr const char* kBrowserLauncher = "xdg-open";

// Only the text is folded to lower case, so the prefix must be given in lower case. The length
// test comes first because std::equal reads as many characters of s as the prefix has.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char p, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == p;
         });
}

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest(path);
  while (true) {
    size_t colon = rest.find(':');
    // On the last entry colon is npos and substr takes all that is left. "/usr/bin:/bin" is tried
    // as "/usr/bin/xdg-open", then "/bin/xdg-open"; empty entries are skipped.
    std::string dir(rest.substr(0, colon));
    if (!dir.empty()) {
      std::string candidate = dir + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  size_t scheme = startsWithNoCase(url, "https://") ? 8 : startsWithNoCase(url, "http://") ? 7 : 0;
  if (scheme == 0 || url.size() == scheme) return false;
  // The host must start right after the slashes.
  char first = url[scheme];
  if (first == '/' || first == '?' || first == '#') return false;
  for (char c : url) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass; as negative chars they would
    // count as below 0x20.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

UrlOpener& urlOpener() {
  static UrlOpener o;
  return o;
}

UrlOpener::UrlOpener() {
  // Both hooks capture this, so the destructor sets them to null under the same names.
  director().addStepHook(StepPhase::BeforeUpdate, "urlOpener", [this] { reap(); });
  addResetHook("urlOpener", [this] {
    launcher_ = nullptr;
    reap();
  });
}

UrlOpener::~UrlOpener() {
  director().addStepHook(StepPhase::BeforeUpdate, "urlOpener", nullptr);
  addResetHook("urlOpener", nullptr);
}

bool UrlOpener::canOpen(std::string_view url) const {
  return isOpenableUrl(url) && (launcher_ || onPath(kBrowserLauncher));
}

bool UrlOpener::open(std::string_view url) { return launch(url, "browser"); }

// The desktop has no web view of its own: the page opens in the browser.
bool UrlOpener::openInWebView(std::string_view url) { return launch(url, "web view"); }

bool UrlOpener::launch(std::string_view url, const char* how) {
  if (!isOpenableUrl(url)) {
    logWarning("UrlOpener: refused to open \"", withoutControls(url),
               "\": only http and https addresses are opened");
    return false;
  }
  reap();
  std::vector<std::string> argv{kBrowserLauncher, std::string(url)};
  bool ok = launcher_ ? launcher_(argv) : spawn(argv);
  if (ok)
    logInfo("UrlOpener: opening ", url, " (", how, ")");
  else
    logWarning("UrlOpener: could not start ", kBrowserLauncher, " for ", url);
  return ok;
}

bool UrlOpener::spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers lead into argv's own strings, which must stay alive and unchanged until
  // posix_spawnp has returned.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser must not read the game's terminal, nor hold the game's files and devices.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#ifdef __USE_GNU
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  // The error comes back as the return value, not in errno. Zero means that the process was
  // started, not that a page was shown.
  int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    logDebug("UrlOpener: ", args[0], ": ", std::strerror(err));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void UrlOpener::reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    // A child still running gives 0 and stays listed. ECHILD means there is no such child left to
    // wait for, so its pid is dropped too instead of being polled for ever.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace quop
