// Test play: the level being edited played in place by the game's own level runtime, from
// "Tryout" to "Exit tryout", with a snapshot of the edited level taken at the start that
// "Replay" plays again and the end puts back, with the camera and the physics world as they
// were.
#pragma once

#include <memory>

namespace quop {

class Button;

// Starts test play of the current level (the menu closed, the selection cleared, the
// test-play buttons shown, the editor's switches disabled). Nothing happens, with a log line
// and a notice, when the level cannot be copied for its snapshot.
void startTryout();
// Plays the snapshot again from its start, in place of the level being played.
void replayTryout();
// Ends test play: the snapshot becomes the level again, camera, physics world and debug
// drawing as before. Always claims the click.
bool exitTryout();
bool isTryingOut();

struct TryoutButtons {
  std::shared_ptr<Button> replay;
  std::shared_ptr<Button> exit;
};
// The test-play buttons while test play lasts; empty otherwise.
const TryoutButtons& tryoutButtons();

}  // namespace quop
