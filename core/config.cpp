#include "core/config.h"

#include <sstream>
#include <string>

#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/scene/platform.h"
#include "engine/services/device.h"
#include "engine/services/services_file.h"

namespace quop {
namespace {

constexpr const char* kFileName = "quop.config";
constexpr const char* kKey = "FULLSCREEN=";

struct Record {
  std::optional<bool> enableFullscreen;
};

struct State {
  std::optional<Record> record;  // made by restoreConfigData
  bool altHeld = false;          // display-mode keys
  int switchKey = 0;             // the key that switched, until its release
};

State& state() { return resettableState<State>("core.config"); }

Record& record() {
  auto& r = state().record;
  if (!r) r.emplace();
  return *r;
}

const char* flagText(const std::optional<bool>& flag) {
  return !flag ? "unset" : *flag ? "true" : "false";
}

// Only a set flag is written: the key and the word, nothing else (no line end).
void writeFile() {
  const auto& flag = record().enableFullscreen;
  if (!flag) return;
  const auto path = configFilePath();
  // Through a temporary file renamed over it: whatever stands in its place (a FIFO that
  // nobody reads) never holds the game.
  if (!writeServiceFile(path, std::string(kKey) + (*flag ? "true" : "false"))) {
    logWarning("quop.config: cannot write ", path.string(), "; FULLSCREEN=", flagText(flag),
               " holds for this run only");
    return;
  }
  logInfo("quop.config: wrote FULLSCREEN=", flagText(flag));
}

std::optional<bool> parseFlag(const std::string& word) {
  if (word == "true" || word == "TRUE") return true;
  if (word == "false" || word == "FALSE") return false;
  return std::nullopt;
}

}  // namespace

std::filesystem::path configFilePath() { return device().documentsFolder() / kFileName; }

void restoreConfigData() {
  state().record.emplace();
  const auto path = configFilePath();
  FileRead file = readRegularFile(path, MAX_SERVICE_FILE_BYTES);
  if (file.status == FileReadStatus::Refused) {
    // As a file without the key: the flag stays unset and the file is left alone.
    logWarning("restoreConfigData: cannot read ", path.string(), " (", file.error,
               "): FULLSCREEN=unset");
    return;
  }
  if (file.status == FileReadStatus::Missing) {
    record().enableFullscreen = true;
    logInfo("restoreConfigData: no ", kFileName, " yet (first run): FULLSCREEN=true");
    writeFile();
    return;
  }
  std::istringstream in(std::move(file.bytes));
  for (std::string line; std::getline(in, line);) {
    logInfo("restoreConfigData: read \"", line, "\"");
    auto at = line.find(kKey);
    if (at == std::string::npos) continue;
    // Only the first line with the key counts, whatever its value.
    record().enableFullscreen = parseFlag(line.substr(at + std::char_traits<char>::length(kKey)));
    break;
  }
  logInfo("restoreConfigData: FULLSCREEN=", flagText(record().enableFullscreen));
}

std::optional<bool> isFullscreenEnable() {
  const auto& flag = record().enableFullscreen;
  logInfo("isFullscreenEnable: ", flagText(flag));
  return flag;
}

void enableFullscreen(bool on) {
  record().enableFullscreen = on;
  logInfo("enableFullscreen: FULLSCREEN=", flagText(on));
  writeFile();
}

bool fullscreenAtStartup(std::optional<bool> requested) {
  restoreConfigData();
  if (requested) {
    enableFullscreen(*requested);
    return *requested;
  }
  auto flag = isFullscreenEnable();
  if (!flag) logWarning(kFileName, " holds no usable FULLSCREEN value; the game opens in a window");
  return flag.value_or(false);
}

bool toggleFullscreen() {
  const bool on = !platform().isFullscreen();
  if (!platform().setFullscreen(on)) {
    logWarning("The display could not switch to ", on ? "full screen" : "a window");
    return false;
  }
  enableFullscreen(on);
  return true;
}

bool displayModeKeyFilter(const Event& e) {
  State& s = state();
  const bool alt = e.keycode == KEY_ALT || e.keycode == KEY_ALTGR;
  if (e.type == EventType::KeyDown && alt) s.altHeld = true;
  if (e.type == EventType::KeyUp && alt) s.altHeld = false;
  // Focus moved away with Alt held: its release goes elsewhere.
  if (e.type == EventType::DisplaySwitchOut || e.type == EventType::DisplaySwitchIn)
    s.altHeld = false;
  if (e.type == EventType::KeyDown &&
      (e.keycode == KEY_F11 || (e.keycode == KEY_ENTER && s.altHeld))) {
    s.switchKey = e.keycode;
    toggleFullscreen();
    return true;
  }
  if (!s.switchKey || e.keycode != s.switchKey) return false;
  if (e.type == EventType::KeyUp) s.switchKey = 0;
  return e.type == EventType::KeyUp || e.type == EventType::KeyChar;
}

}  // namespace quop
