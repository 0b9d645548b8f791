// Sound effects by tag over the engine's audio module, with the effects mute that the
// player's sound setting drives.
#pragma once

#include <optional>
#include <string>

#include "engine/audio/audio.h"

namespace quop {

class Transform;

namespace AudioManager {

// While muted, play and play3d play nothing; effects already playing go on.
void mute(bool isMute);
bool isMute();
// Loads the effect file and registers it under the tag, unloading what the tag held first.
// A file that cannot be loaded (logged) leaves the tag unregistered.
void load(const std::string& filename, const std::string& tag);
// Unloads and forgets the tag's effect; an unregistered tag is ignored.
void unload(const std::string& tag);
bool isLoaded(const std::string& tag);
// Plays the tag's effect once or looped; nothing (no instance id) while muted or for a tag
// that is not registered.
std::optional<AudioInstanceId> play(const std::string& tag, bool loop = false, double volume = 1);
// As play, placed at the transform relative to the listener (on the camera node).
std::optional<AudioInstanceId> play3d(const std::string& tag, const Transform* transform,
                                      bool loop = false, double volume = 1);
void stop(AudioInstanceId id);

}  // namespace AudioManager
}  // namespace quop
