// Device and display queries. Answers come from the real machine by default; the command
// line and tests can override any of them by name.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace quop {

class Device {
 public:
  bool isTouchDevice() const;
  bool isAndroid() const;
  bool isTablet() const;
  bool isHighDensity() const;
  // "en", "zh-Hans", "zh-Hant", "fr" ... from the environment (LANG/LANGUAGE).
  std::string language() const;
  int screenWidth() const;
  int screenHeight() const;
  std::string versionString() const;
  // The game's folder for the save file, the display-mode file and logs; created on first
  // use ($XDG_DATA_HOME/quop or ~/.local/share/quop).
  std::filesystem::path documentsFolder() const;
  bool headless() const;

  // Generic queries for what later modules need ("rootScaleRatio", "worldUnit" ...).
  std::optional<std::string> query(const std::string& key) const;
  double number(const std::string& key, double fallback) const;
  bool flag(const std::string& key, bool fallback) const;

  // Overrides: "touch", "android", "tablet", "highDensity", "language", "screenWidth",
  // "screenHeight", "version", "documents", "headless", or any other key.
  void set(const std::string& key, std::string value) { overrides_[key] = std::move(value); }
  void unset(const std::string& key) { overrides_.erase(key); }
  void clearOverrides() { overrides_.clear(); }
  // Parses "key=value"; false when there is no '='.
  bool setFromText(const std::string& assignment);

 private:
  // An override of a screen side that a screen can have, else (logged) `fallback`.
  int screenSide(const char* key, int fallback) const;
  std::map<std::string, std::string> overrides_;
};

Device& device();

}  // namespace quop
