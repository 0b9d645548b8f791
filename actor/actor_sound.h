// Sound effects of the actors, by the tags of the in-level sound set.
#pragma once

#include <string_view>

namespace quop::actor {

// Plays the effect registered under the tag once; a tag that is not loaded plays nothing.
void playSound(std::string_view tag);
// Plays "<prefix><n>" for n drawn uniformly from 1 to count.
void playOneOf(std::string_view prefix, int count);

}  // namespace quop::actor
