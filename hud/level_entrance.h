// The one road from the menus into play: the episode's music, a loader scene that loads the
// in-level sounds and force-loads the level's atlases behind a loading bar, then the level
// through the level runtime, every level scene of which gets its HUD on entry and loses it
// on exit. Also the table of the sounds that play during a level.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quop {

class Node;
class NowLoadingWidget;

// What the entrance calls by name in the layers above it (the title, the intro cutscenes).
inline constexpr const char* REPLACE_WITH_TITLE = "replaceWithTitle";
inline constexpr const char* REPLACE_WITH_CUTSCENE_2 = "replaceWithCutScene2";
inline constexpr const char* REPLACE_WITH_CUTSCENE_3 = "replaceWithCutScene3";
inline constexpr const char* REPLACE_WITH_CUTSCENE_4 = "replaceWithCutScene4";
inline constexpr const char* REPLACE_WITH_CUTSCENE_CHRISTMAS = "replaceWithCutSceneChristmas";
inline constexpr const char* const HUD_NAMES_CALLED[] = {
    REPLACE_WITH_TITLE, REPLACE_WITH_CUTSCENE_2, REPLACE_WITH_CUTSCENE_3, REPLACE_WITH_CUTSCENE_4,
    REPLACE_WITH_CUTSCENE_CHRISTMAS};
// Back to the title (which unloads the in-level sounds).
void replaceWithTitle();
// The intro cutscene of episode 2, 3, 4 or the Christmas episode (901), which starts that
// episode's first level, or with `backToTitle` returns to the title. (The first episode's
// is the title's to call: menus/menu_names.h.)
void replaceWithCutScene(int episode, bool backToTitle = false);

// One sound of a level: its file in the sound folder and the tag it plays under.
struct GameSound {
  const char* file;
  const char* tag;
};
// The 70 sounds in load order.
const std::vector<GameSound>& gameSoundTable();
void loadGameSoundAssets();
void unloadGameSoundAssets();

// The atlas pages (relative to the bitmap folder) a level of the episode needs, for a bitmap
// size class (1536, 768, 640 or 320), a costume and a language.
std::vector<std::string> forceLoadListFor(int sizeClass, int costume, bool chinese, int episode);
// The same for this device, the current costume and the start-up language.
std::vector<std::string> getForceLoadList(int episode);

// Starts the episode's music and makes the loader scene current; the level follows with its
// camera tour and these hooks. Without `needCameraTour` (the play runner's choice) play
// begins at once.
void startLevel(int episodeIndex, int levelIndex, std::function<void()> beforeCameratour,
                std::function<void()> afterCameratour, bool needCameraTour = true);
// The loader scene of startLevel.
std::unique_ptr<Node> createLevel(int episodeIndex, int levelIndex,
                                  std::function<void()> beforeCameratour,
                                  std::function<void()> afterCameratour, bool needCameraTour);
// The level-load callback that gives each level scene its HUD.
void prepareNodeForGaming(Node& levelNode, std::optional<int> tutorialIndex,
                          std::function<void()> dismissTutorialCallback);
void gamingOnEnter(Node& levelNode);
void gamingOnExit(Node& levelNode);
// The loading widget while a loader scene is current.
NowLoadingWidget* nowLoading();
// A level file that was found but could not be read: logged, keys back on, the title.
void onLevelLoadFailed(const std::string& file);

// The in-level interface's start-up module: the names the lower layers call it by and the
// level runtime's hooks.
void setupHud();

}  // namespace quop
