// The start-up sequence: the game's modules set up in their load order (which fixes the
// sequential permanent ids of saved files), then the main initialisation: the camera node,
// the splash drawn at once, the save record, the mutes, the game service, the atlases, the
// force-load slots, the first unlocks, the UI sounds, the play-test log, the title.
//
// What it reaches above the core it calls by name, spelt once below: the level runtime's
// camera spring, the save record's restore, sign-in and first unlocks, the play-test log's
// reset, the menus' title and the UI toolkit's key-handler stack. A name nobody defined is
// skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quop {

class Node;

inline constexpr const char* INSTALL_CAMERA_SPRING = "installCameraSpring";
inline constexpr const char* RESTORE_SAVE_DATA = "restoreSaveData";
inline constexpr const char* DETERMINE_GAME_CENTER = "determineGameCenter";
inline constexpr const char* IS_MISSING_GAME_CENTER = "isMissingGameCenter";
inline constexpr const char* UNLOCK_EPISODE = "unlockEpisode";
inline constexpr const char* PLAY_TEST_RESET = "playTestReset";
inline constexpr const char* PUSH_TITLE_NO_ANIM = "pushTitleNoAnim";
inline constexpr const char* INITIAL_CONTROLLER = "InitialController";
// Every name above.
inline constexpr const char* const STARTUP_NAMES_CALLED[] = {
    INSTALL_CAMERA_SPRING, RESTORE_SAVE_DATA, DETERMINE_GAME_CENTER, IS_MISSING_GAME_CENTER,
    UNLOCK_EPISODE,        PLAY_TEST_RESET,   PUSH_TITLE_NO_ANIM,    INITIAL_CONTROLLER};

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
// Without `pushTitle` the title is left out (a run that starts straight in a level): the
// caller then lets input through itself.
StartupResult runStartup(const std::vector<StartupModule>& modules, bool pushTitle = true);

// The build flag the host asks for through the entry point "isBetaProgramVersion".
bool isBetaProgramVersion();

}  // namespace quop
