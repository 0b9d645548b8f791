// One logger for the whole program: levels, a stderr sink and a capture hook for tests.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quop {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Writes one line through the current sink (stderr by default) when the level is enabled.
void logLine(LogLevel level, std::string_view text);
// Lines below this level are dropped before they reach any sink (captures see everything).
void setLogLevel(LogLevel level);
LogLevel logLevel();
// Parses "debug", "info", "warning", "error", "off"; returns false on an unknown name.
bool parseLogLevel(std::string_view name, LogLevel& out);

namespace detail {
inline void appendAll(std::ostringstream&) {}
template <class T, class... R>
void appendAll(std::ostringstream& os, const T& first, const R&... rest) {
  os << first;
  appendAll(os, rest...);
}
}  // namespace detail

template <class... A>
std::string concat(const A&... parts) {
  std::ostringstream os;
  detail::appendAll(os, parts...);
  return os.str();
}

template <class... A>
void logDebug(const A&... parts) {
  if (logLevel() <= LogLevel::Debug) logLine(LogLevel::Debug, concat(parts...));
}
template <class... A>
void logInfo(const A&... parts) {
  logLine(LogLevel::Info, concat(parts...));
}
template <class... A>
void logWarning(const A&... parts) {
  logLine(LogLevel::Warning, concat(parts...));
}
template <class... A>
void logError(const A&... parts) {
  logLine(LogLevel::Error, concat(parts...));
}

// While alive, records every line (all levels) in order; nests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  size_t count(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  friend void logLine(LogLevel, std::string_view);
  std::vector<std::string> lines_;
  LogCapture* previous_;
};

// Thrown for programming errors (a type registered twice, a value of the wrong type).
// The entry points catch it and log it.
class ProgrammingError : public std::exception {
 public:
  explicit ProgrammingError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace quop
