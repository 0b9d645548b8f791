/*
 * Writes log lines to stderr above a global level, and hands each line to the innermost capture
 * before that filter. Captures form a stack through previous_: a new one goes on top, and its
 * destructor puts the one below back. They must therefore be destroyed in the reverse order of
 * their creation.
 */
#include "engine/base/log.h"

#include <cstdio>

namespace quop {
namespace {
LogLevel g_level = LogLevel::Info;
LogCapture* g_capture = nullptr;

const char* levelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    default:
      return "";
  }
}
}  // namespace

void logLine(LogLevel level, std::string_view text) {
  if (g_capture) g_capture->lines_.emplace_back(text);
  if (level < g_level || level == LogLevel::Off) return;
  // A string_view need not end in a null byte, so the length is passed along.
  std::fprintf(stderr, "[%s] %.*s\n", levelTag(level), static_cast<int>(text.size()), text.data());
}

void setLogLevel(LogLevel level) { g_level = level; }
// logDebug asks this before it builds its text, so a capture has to report Debug here to receive
// those lines.
LogLevel logLevel() { return g_capture ? LogLevel::Debug : g_level; }

// The name must match exactly, case included; out keeps its value when it does not.
bool parseLogLevel(std::string_view name, LogLevel& out) {
  static const std::pair<const char*, LogLevel> kNames[] = {{"debug", LogLevel::Debug},
                                                            {"info", LogLevel::Info},
                                                            {"warning", LogLevel::Warning},
                                                            {"error", LogLevel::Error},
                                                            {"off", LogLevel::Off}};
  for (const auto& [n, l] : kNames) {
    if (name == n) {
      out = l;
      return true;
    }
  }
  return false;
}

LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() {
  g_capture = previous_;
  // The outer capture got none of these lines while this one was on top; appending them now keeps
  // its record in order.
  if (previous_) previous_->lines_.insert(previous_->lines_.end(), lines_.begin(), lines_.end());
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

size_t LogCapture::count(std::string_view fragment) const {
  size_t n = 0;
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace quop
