/*
 * Keeps the tags of loaded effects and a mute flag, and hands the work itself to the audio module.
 * A sound is started only while its tag is in the set and mute is off; otherwise the caller gets
 * no id. Muting does not touch effects that are already playing, and stop passes its id on
 * whatever the flag says.
 */
#include "core/audio_manager.h"

#include <set>

#include "core/module_state.h"

namespace quop {
namespace {

struct State {
  std::set<std::string> tags;  // the effects loaded and not yet unloaded
  bool isMute = false;
};
State& state() { return resettableState<State>("core.audioManager"); }

// The audio module's two further playback arguments: no pan, normal speed.
constexpr double kPan = 0;
constexpr double kSpeed = 1;

}  // namespace

namespace AudioManager {

void mute(bool isMute) { state().isMute = isMute; }
bool isMute() { return state().isMute; }

void load(const std::string& filename, const std::string& tag) {
  // Frees the tag first, so a failed load leaves it unloaded rather than bound to the old effect.
  unload(tag);
  if (audio().loadEffect(tag, filename)) state().tags.insert(tag);
}

void unload(const std::string& tag) {
  if (state().tags.erase(tag) == 0) return;
  audio().unloadEffect(tag);
}

bool isLoaded(const std::string& tag) { return state().tags.count(tag) != 0; }

std::optional<AudioInstanceId> play(const std::string& tag, bool loop, double volume) {
  if (state().isMute || !isLoaded(tag)) return std::nullopt;
  return audio().playEffect(tag, loop, volume, kPan, kSpeed);
}

std::optional<AudioInstanceId> play3d(const std::string& tag, const Transform* transform, bool loop,
                                      double volume) {
  if (state().isMute || !isLoaded(tag)) return std::nullopt;
  return audio().playEffectAt(tag, transform, loop, volume, kPan, kSpeed);
}

void stop(AudioInstanceId id) { audio().stopEffect(id); }

}  // namespace AudioManager
}  // namespace quop
