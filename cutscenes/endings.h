// The ending slide shows of episodes 1 to 3: a few pictures fade in one after another and,
// when the last has stood a while, the show leads on by itself (ending 1 into the episode-2
// intro, ending 2 into the episode-3 intro, ending 3 to the title). They take no input, leave
// the camera and the music alone and save nothing.
#pragma once

#include <memory>
#include <vector>

namespace quop {

class AnimationWidget;

namespace cutscenes {

void replaceWithEnding1();
void replaceWithEnding2();
void replaceWithEnding3();

// Ending 1, 2 or 3's pictures while its scene is entered, by picture number from 0.
const std::vector<std::shared_ptr<AnimationWidget>>& endingPictures(int ending);

}  // namespace cutscenes
}  // namespace quop
