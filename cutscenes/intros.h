// The episode intros: a short comic of picture panels shown as a scene of its own. A first
// press ends the show at its last picture, the next one leaves the intro into the episode's
// first level, or back to the title after a replay.
#pragma once

#include <memory>
#include <vector>

namespace quop {

class AnimationWidget;

namespace cutscenes {

// Each builds the intro's scene and makes it the director's current scene; the show starts
// when the director enters it. With `backToTitle` the press that leaves returns to the title.
void replaceWithCutScene1(bool backToTitle = false);
void replaceWithCutScene2(bool backToTitle = false);
void replaceWithCutScene3(bool backToTitle = false);
void replaceWithCutScene4(bool backToTitle = false);
// The Christmas intro takes no keys: only a touch or a mouse press ends and leaves it.
void replaceWithCutSceneChristmas(bool backToTitle = false);

// Episodes 1 to 4 and CHRISTMAS_EPISODE_INDEX: whether the show has been ended (by a press or
// by itself), so that the next press leaves.
bool introShowEnded(int episode);
// The intro's panels while its scene is entered, by panel number from 0; empty otherwise.
const std::vector<std::shared_ptr<AnimationWidget>>& introPanels(int episode);
// The girl of the episode-1 intro while it is entered.
std::shared_ptr<AnimationWidget> introGirl();

}  // namespace cutscenes
}  // namespace quop
