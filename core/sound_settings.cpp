/*
 * Keeps one replaceable reader of the settings and asks it afresh on each request. Applying them
 * inverts the enabled flags into mute flags, so isBGMEnabled = false becomes
 * MusicManager::mute(true).
 */
#include "core/sound_settings.h"

#include "core/audio_manager.h"
#include "core/module_state.h"
#include "core/music_manager.h"

namespace quop {
namespace {

struct State {
  std::function<SoundSettings()> source;
};
State& state() { return resettableState<State>("core.soundSettings"); }

}  // namespace

void setSoundSettingsSource(std::function<SoundSettings()> source) {
  state().source = std::move(source);
}

SoundSettings soundSettings() { return state().source ? state().source() : SoundSettings{}; }

void applySoundSettings() {
  SoundSettings s = soundSettings();
  AudioManager::mute(!s.isSFXEnabled);
  MusicManager::mute(!s.isBGMEnabled);
}

}  // namespace quop
