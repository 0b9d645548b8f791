// What differs between the intros: the atlas, the sounds, the panels with their places and
// draw order, and the timed steps of each show. The frame that runs them is intros.cpp.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/execution.h"

namespace quop {

class AnimationWidget;

struct IntroSound {
  const char* file;  // in the sound folder
  const char* tag;
};

// One intro's module state, kept between entries.
struct IntroState {
  bool firstClick = false;
  std::vector<std::shared_ptr<AnimationWidget>> clips;  // panel k at k - 1
  std::shared_ptr<AnimationWidget> clipGirl;            // the episode-1 intro only
};

struct IntroSpec {
  const char* module;  // the name of the scene and of its state
  int episode;
  const char* atlas;  // in the bitmap folder
  bool takesKeys;
  std::vector<IntroSound> sounds;
  // Creates and places the panels at alpha 0 and adds them to the HUD layer; the frame opens
  // the lifting bracket around it.
  void (*addPanels)(IntroState&);
  // The steps of the show, without the last one that arms the continue.
  std::vector<ExecutionPtr> (*steps)(IntroState&);
};

// Episodes 1 to 4 and CHRISTMAS_EPISODE_INDEX; null for any other.
const IntroSpec* introSpec(int episode);

// Each takes the other's z order.
void swapZ_Order(AnimationWidget& a, AnimationWidget& b);

}  // namespace quop
