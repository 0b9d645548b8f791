/*
 * Answers questions about the machine from a map of text overrides, falling back to built-in
 * defaults or, for the language and the documents folder, to environment variables. The getters go
 * through query(): flag() and number() turn its text into a value, and screenSide() adds a range
 * check. Overrides are looked up anew at each call, so one that is set later counts from the next
 * question on.
 */
#include "engine/services/device.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/base/log.h"

namespace quop {

Device& device() {
  static Device d;
  return d;
}

std::optional<std::string> Device::query(const std::string& key) const {
  auto it = overrides_.find(key);
  if (it == overrides_.end()) return std::nullopt;
  return it->second;
}

double Device::number(const std::string& key, double fallback) const {
  auto v = query(key);
  if (!v) return fallback;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  // The whole text has to be a number: "800" gives 800, while "800px" stops at the p and an empty
  // text converts nothing, so both give the fallback.
  return end && *end == '\0' && end != v->c_str() ? d : fallback;
}

bool Device::flag(const std::string& key, bool fallback) const {
  auto v = query(key);
  if (!v) return fallback;
  // An override that is present but has none of these spellings means false, even when the
  // fallback is true. Case counts, so "True" is false.
  return *v == "1" || *v == "true" || *v == "yes" || *v == "on";
}

bool Device::setFromText(const std::string& assignment) {
  auto eq = assignment.find('=');
  // Only the first '=' splits: "a=b=c" sets a to "b=c", and "a=" sets an empty text. An empty key,
  // as in "=x", is refused.
  if (eq == std::string::npos || eq == 0) return false;
  set(assignment.substr(0, eq), assignment.substr(eq + 1));
  return true;
}

bool Device::isTouchDevice() const { return flag("touch", false); }
bool Device::isAndroid() const { return flag("android", false); }
bool Device::isTablet() const { return flag("tablet", false); }
bool Device::isHighDensity() const { return flag("highDensity", false); }
bool Device::headless() const { return flag("headless", false); }
int Device::screenWidth() const { return screenSide("screenWidth", 1024); }
int Device::screenHeight() const { return screenSide("screenHeight", 768); }

int Device::screenSide(const char* key, int fallback) const {
  // Wider than any screen, and far inside what an int holds; what is not a size at all
  // (0 or below) is left to the display set-up, which says so.
  constexpr double kMaxSide = 1 << 15;
  const double v = number(key, fallback);
  // Checked before the cast, because converting a double that an int cannot hold is undefined.
  // 800.9 becomes 800; 40000 falls back.
  if (std::isfinite(v) && std::fabs(v) <= kMaxSide) return static_cast<int>(v);
  logWarning("Device: ", key, "=", query(key).value_or(""), " is out of range (at most ", kMaxSide,
             " pixels); ", fallback, " is used");
  return fallback;
}
std::string Device::versionString() const { return query("version").value_or("1.0.0"); }

std::string Device::language() const {
  if (auto v = query("language")) return *v;
  const char* env = std::getenv("LANGUAGE");
  // A variable that is set but empty counts as unset, so the next one is tried.
  if (!env || !*env) env = std::getenv("LC_ALL");
  if (!env || !*env) env = std::getenv("LANG");
  std::string lang = env && *env ? env : "en";
  if (lang.rfind("zh", 0) == 0) {
    // Traditional script for Taiwan, Hong Kong and Macao, simplified elsewhere.
    if (lang.find("TW") != std::string::npos || lang.find("HK") != std::string::npos ||
        lang.find("MO") != std::string::npos || lang.find("Hant") != std::string::npos)
      return "zh-Hant";
    return "zh-Hans";
  }
  // "fr_CA.UTF-8" ends as "fr".
  if (lang == "C" || lang == "POSIX" || lang.size() < 2) return "en";
  return lang.substr(0, 2);
}

std::filesystem::path Device::documentsFolder() const {
  std::filesystem::path dir;
  if (auto v = query("documents")) {
    dir = *v;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = std::filesystem::path(xdg) / "quop";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::filesystem::path(home) / ".local" / "share" / "quop";
  } else {
    dir = std::filesystem::temp_directory_path() / "quop";
  }
  // The path is returned even when the folder could not be made, so callers cannot take its
  // existence for granted.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec)
    logWarning("Device: cannot create the documents folder ", dir.string(), ": ", ec.message());
  return dir;
}

}  // namespace quop
