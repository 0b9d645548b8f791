// The engine as the level tools run it: headless (memory bitmaps, silent audio), quiet
// below warnings, the data tree mounted and every module of the game set up, as the game
// itself is when the editor saves a level. Runs of play keep their save record in a
// documents folder of their own, never the player's.
#pragma once

#include <string>

namespace quop::levels {

// `dataDir` is the data tree to read pictures from (the default data folder when empty).
// False, with a message, when it cannot be mounted.
bool startToolSession(const std::string& dataDir);
// Back to a fresh engine with the same data tree and documents folder, as a new run of
// the game starts.
void freshEngine();
void endToolSession();

}  // namespace quop::levels
