/*
 * Plays effects by tag.
 */
#include "actor/actor_sound.h"

#include <string>

#include "core/audio_manager.h"
#include "engine/base/random.h"

namespace quop::actor {

void playSound(std::string_view tag) { AudioManager::play(std::string(tag)); }

void playOneOf(std::string_view prefix, int count) {
  // Prefix "hit" with count 3 plays hit1, hit2 or hit3.
  playSound(std::string(prefix) + std::to_string(rng().range(1, count)));
}

}  // namespace quop::actor
