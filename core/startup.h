// The start-up sequence: the game's modules set up in their load order (which fixes the
// sequential permanent ids of saved files), then the main initialisation: the camera node,
// the splash drawn at once, the save record, the mutes, the game service, the atlases, the
// force-load slots, the first unlocks, the UI sounds, the play-test log, the title.
//
// What it reaches above the core it calls by name: "installCameraSpring" (the level
// runtime), "restoreSaveData", "determineGameCenter", "isMissingGameCenter",
// "unlockEpisode", "playTestReset" (the save record and the play-test log),
// "pushTitleNoAnim" (the menus) and "InitialController" (the UI toolkit). A name nobody
// defined is skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quop {

class Node;

// One module of the game: its name and its idempotent setup.
struct StartupModule {
  std::string name;
  std::function<void()> setup;
};

// What the main initialisation did.
struct StartupResult {
  Node* cameraNode = nullptr;
  // False while no title exists: the caller decides where the game goes.
  bool titlePushed = false;
};

// The 28 atlas descriptions preloaded at start-up, in order, for the display's bitmap folder
// and language.
std::vector<std::string> startupAtlases();

// Sets the modules up in the order given, then runs the main initialisation. Each setup runs
// once per program: a second start-up (tests) finds the permanents already in place.
StartupResult runStartup(const std::vector<StartupModule>& modules);

// The build flag the host asks for through the entry point "isBetaProgramVersion".
bool isBetaProgramVersion();

}  // namespace quop
