// GameArbiter: the referee of the level in play. It loads a level through a transition
// scene, places the hero, bounds the follow camera, plays the camera tour, routes the taps,
// counts stars, coins and special items, scores the run and books the clear. One module-wide
// state behind these operations; the in-level interface and the level objects follow the
// level through its seven listener lists.
//
// Listeners are registered functions (entries of the function registry), so that the same
// function registered twice is called twice and unregistering removes the first equal entry.
// A listener list may change while it is being called: an entry removed meanwhile is not
// called any more, one added meanwhile is called from the next raise on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/handle.h"

namespace quop {

struct Function;
class Node;

namespace GameArbiter {

// A special item taken in the level, booked at the clear as the save record's item.
struct SpecialItem {
  int category = 0;  // ITEM_BIG_COIN, ITEM_KEY or ITEM_SUIT
  int id = 0;
  int type = 0;  // TYPE_PERMANENT, TYPE_CONSUMABLE or TYPE_EQUIPMENT
  std::string description;
};

// --- Indices and state.
int getGameEpisodeIndex();
int getGameLevelIndex();
// Both indices back to 1.
void resetGameEpisodeLevelIndex();
// One index without a load (the editor names the level it opened).
void _setGameEpisodeIndex(int index);
void _setGameLevelIndex(int index);
// The hero's node; null between levels.
Node* getPlayer();
// True from the start of a camera tour until its completion step has run.
bool cameratourState();
// The last value given to pause().
bool isGamePaused();
// True while a level is played: gameState is GS_GAMING (camera tour included), or the
// editor test-plays its level.
bool IsGameStarted();
// True from loadCheatLevel until the next loadLevel: the skip level scores 0.
bool isCheatLevel();

// --- Listener lists. Tap, tap release, level clear and game over get no argument; star
// change gets the level's star count, coin change the save record's coin balance, star
// destroyed the star's node.
void registerTapEvent(const Function* f);
void unregisterTapEvent(const Function* f);
void registerTapReleaseEvent(const Function* f);
void unregisterTapReleaseEvent(const Function* f);
void registerLevelClearEvent(const Function* f);
void unregisterLevelClearEvent(const Function* f);
void registerGameOverEvent(const Function* f);
void unregisterGameOverEvent(const Function* f);
void registerStarChangeEvent(const Function* f);
void unregisterStarChangeEvent(const Function* f);
void registerCoinChangeEvent(const Function* f);
void unregisterCoinChangeEvent(const Function* f);
void registerStarDestroyEvent(const Function* f);
void unregisterStarDestroyEvent(const Function* f);

// --- Collection (the pickups call these when the hero takes them).
void collectStar();
void collectCoin();
void collectBigCoin();
void collectKey();
void collectChest(int suitIndex);
bool hasObtainedSpecialItem();
int getStarCount();
// The save record's coin balance when the level was loaded (without this level's coins).
int getCoinCount();
// This level's coins, a big coin counting BIG_COIN_EX_RATE.
int getCurrentLevelCoinCount();
// The special items taken in this level, in the order taken.
const std::vector<SpecialItem>& getIngameItems();

// --- Stars still in the level, in tree order. The list itself: the HUD links its star
// indicators to its first entries.
std::vector<Handle<Node>>& getStarNodes();
// Tells the star-destroyed listeners, then drops the node's first entry from the list.
void notifyStarDestroyed(Node* starNode);

// --- Deaths, retries, taps.
// The game-over listeners take over (the hero calls it when his death animation ends).
void die();
// One more death in this level; the 50th earns an achievement.
void currentLevelDie();
void clearCurrentLevelDeathCount();
int getCurrentLevelDeathCount();
void retry();
void clearRetryTimes();
int getRetryTimes();
int getTapCount();

// --- The one stopwatch of the ride achievements.
void restartTimer(bool countPausedTime);
// Seconds since restartTimer (stopping it); 0 when it is not running.
double GetDiffTime();

// --- Score.
// Seconds of director time without pauses from the level's start to its clear.
double getLevelClearTime();
int getTimeBonusScore();
int getStarBonusScore();
int getTotalScore();
bool isNewHighScore();
void setNewHighScore(bool flag);
// Director time with pauses at the previous clear; nothing before the first.
std::optional<double> getLastPassedTime();
void setLastPassedTime(std::optional<double> t);

// --- Episodes.
// Levels of an episode, and those before the extra levels; nothing for an unknown episode.
std::optional<int> getEpisodeLevelCount(int episode);
std::optional<int> getNormalLevelCount(int episode);
// (episode - 1) x 45: the stars that open the episode.
int getEpisodeStarsRequirement(int episode);
// The standard pass time in whole seconds; nothing for a level without one.
std::optional<int> standardLevelPassTime(int episode, int level);
// The level's first-time tutorial card (1 to 14), or nothing.
std::optional<int> tutorialCardOf(int episode, int level);

// --- Loading and starting.
// The load callback: (level node, tutorial card or nothing, the function that starts the
// camera tour), called once per successful load before the hero is made and before the
// level becomes the current scene.
using LevelLoadCallback =
    std::function<void(Node& level, std::optional<int> card, std::function<void()> startTour)>;
void setLevelLoadCallback(LevelLoadCallback callback);
// Called with the file's name when a level file (or the skip level) was found but could not
// be read: the empty transition scene is current and no load callback came.
using LevelLoadFailedCallback = std::function<void(const std::string& file)>;
void setLevelLoadFailedCallback(LevelLoadFailedCallback callback);
// The file a level is read from: "data/level/level_<episode>-<level>.dat", unless a level
// file was set in its place (below).
std::string levelFileName(int episode, int level);
// Plays this file (a data name or a path on the disk) for every level load until it is
// cleared with nothing: the play runner's and the tests' own level files.
void setLevelFileOverride(std::optional<std::string> file);
// Ends the current level and schedules the level's load through a transition scene. False,
// with a log line and nothing changed, when the level file does not exist.
bool loadLevel(int episodeIndex, int levelIndex, bool needCameraTour,
               std::function<void()> beforeCameratour = {},
               std::function<void()> afterCameratour = {});
bool reloadCurrentLevel(bool needCameraTour, std::function<void()> beforeCameratour = {},
                        std::function<void()> afterCameratour = {});
// Loads the skip level in place of the current one, keeping the indices; `beforeLevelStart`
// is polled every update until it answers true. False (nothing changed) without the file.
bool loadCheatLevel(std::function<bool()> beforeLevelStart = {});
// Reads the skip level from this file (a data name or a path on the disk) until cleared
// with nothing (tests of a skip level that is missing or broken).
void setCheatLevelFileOverride(std::optional<std::string> file);
// The editor's test play of the level that is already the current scene.
void startCurrentLevel();
// Ends play of the current level without loading another; the scene stays.
void quitCurrentLevel();

// --- Taps and pause.
// The press of the one button: the hero, then the tap listeners, then the end of a
// running camera tour.
void quop();
// The release: the hero, then the tap-release listeners.
void quopRelease();
// Pauses or resumes play: the director, the physics world, "onPause" / "onResume".
void pause(bool p);

// --- The clear (the goal calls it once per arrival).
void levelClear();
// Director time without pauses at the level's start and at its clear.
double levelStartTime();
double levelEndTime();

}  // namespace GameArbiter

// The hero's finish: after 0.3 s, one cosmetic star thrown per star collected.
void playThrowStarAnimation(Node* at);

// Registers the level runtime's functions by name for the layers below it
// ("GameArbiter.quop", "GameArbiter.die" ...) and connects its save-record port to the
// persistence (arbiter_records.h). Calling it again changes nothing but the port's slots,
// which it connects again.
void setupGameArbiter();

}  // namespace quop
