// The display-mode file: the choice between full screen and a window outlives the run in
// "quop.config" in the documents folder, one line "FULLSCREEN=true" or "FULLSCREEN=false".
#pragma once

#include <filesystem>
#include <optional>

namespace quop {

struct Event;

// Fills the flag from the file; a missing file is a first run: full screen, and the file
// is written. The file is never rewritten here otherwise, even when it set nothing.
void restoreConfigData();
// The flag: true (full screen), false (window), or unset.
std::optional<bool> isFullscreenEnable();
// Stores the flag and writes the file; when the file cannot be written the flag stays in
// memory for the rest of the run.
void enableFullscreen(bool on);
std::filesystem::path configFilePath();

// The window's mode at start-up: the command line's choice (also stored), else the file's;
// an unset flag opens a window.
bool fullscreenAtStartup(std::optional<bool> requested);
// Switches the window between full screen and windowed and stores the new mode; false
// (nothing stored) when the window could not switch.
bool toggleFullscreen();
// The window's event filter for the display-mode keys: F11 or Alt+Enter switches the mode.
// Answers true for the switching key's press, characters and release, which the game never
// sees, so that a switch is never also a tap.
bool displayModeKeyFilter(const Event& e);

}  // namespace quop
