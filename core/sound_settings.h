// The player's sound settings as the game applies them: effects and music on or off. They
// live in the save record, which installs its reader here; until it does, both are on.
#pragma once

#include <functional>

namespace quop {

struct SoundSettings {
  bool isSFXEnabled = true;
  bool isBGMEnabled = true;
};

// Where the settings are read from; an empty function puts back the default (both on).
// Reset with the engine.
void setSoundSettingsSource(std::function<SoundSettings()> source);
SoundSettings soundSettings();
// Mutes the effects and the music as the settings say (at start-up, and whenever the
// player changes them).
void applySoundSettings();

}  // namespace quop
