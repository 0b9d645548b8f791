// GameArbiter's state and queries, its listener lists, the counters of collection and
// deaths, the stopwatch, the score and the episode tables.
#include "level/game_arbiter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/constants.h"
#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "level/arbiter_records.h"
#include "level/arbiter_state.h"
#include "level/editor_hooks.h"
#include "level/level_specials.h"

namespace quop {
namespace arbiter {

// Each registration gets its own live flag, shared with the copies that raise() makes; a null
// function is left out.
void ListenerList::add(const Function* f) {
  if (f) entries_.push_back({f, std::make_shared<bool>(true)});
}

void ListenerList::remove(const Function* f) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [f](const Entry& e) { return e.f == f; });
  if (it == entries_.end()) return;
  *it->live = false;
  // The entry may go only now: the flag cleared above is how a running raise(), working on a copy,
  // learns of the removal.
  entries_.erase(it);
}

void ListenerList::raise(std::initializer_list<Value> args) {
  // A listener may add or remove entries, which would invalidate iterators into entries_, so the
  // loop runs over a copy. The flags in it are shared pointers and show removals made meanwhile.
  std::vector<Entry> snapshot = entries_;
  for (const Entry& e : snapshot)
    if (*e.live) e.f->call(CallArgs(args.begin(), args.size()));
}

size_t ListenerList::count(const Function* f) const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [f](const Entry& e) { return e.f == f; }));
}

State& state() { return resettableState<State>("level.gameArbiter"); }

// Counts the taps that oneTapCheck reads. A tap during the camera tour is left out, so ending the
// tour with a tap does not cost the one-tap result.
const Function* tapCounter() {
  static const Function* f = functions().define("GameArbiter.tapCounter", [](CallArgs) -> Value {
    if (!state().playingCameraTour) ++state().tapCount;
    return {};
  });
  return f;
}

// Needs exactly one counted tap and exactly three stars, so the stars have to be in before it is
// called.
const Function* oneTapCheck() {
  static const Function* f = functions().define("GameArbiter.oneTapCheck", [](CallArgs) -> Value {
    if (state().tapCount == 1 && GameArbiter::getStarCount() == 3)
      arbiter_records::updateAchievement("ingame_1010", 100);
    return {};
  });
  return f;
}

const Function* deadManListener() {
  static const Function* f = functions().define("GameArbiter.deadMan", [](CallArgs) -> Value {
    arbiter_records::deadMan();
    return {};
  });
  return f;
}

// Leaves pauses out, while runTime keeps counting through them; a duration must take both its ends
// from the same clock.
double playTime() { return director().timeWithoutPause(); }
double runTime() { return director().time(); }

void setPhysics(bool on) {
  // While play is paused the world stays off (it would step on through the pause); the
  // resume gives it what was asked for meanwhile.
  if (state().isGamePaused) {
    state().physicsBeforePause = on;
    return;
  }
  physicsWorld().setEnabled(on);
}

GameObject* heroObject() {
  Node* hero = state().tryoutPlayer.get();
  return hero ? hero->gameObject() : nullptr;
}

}  // namespace arbiter

using arbiter::state;

namespace GameArbiter {
namespace {

struct EpisodeInfo {
  int episode;
  int levels;
  int normalLevels;
};
constexpr std::array<EpisodeInfo, 5> kEpisodes = {{
    {1, 25, 20},
    {2, 25, 20},
    {3, 25, 20},
    {4, 25, 20},
    {CHRISTMAS_EPISODE_INDEX, 20, 20},
}};

const EpisodeInfo* episodeInfo(int episode) {
  for (const auto& e : kEpisodes)
    if (e.episode == episode) return &e;
  return nullptr;
}

// Standard pass times in whole seconds, levels 1 to 25 (20 for the Christmas episode).
constexpr std::array<std::array<int, 25>, 4> kPassTimes = {{
    {10, 17, 10, 8,  7,  14, 16, 8,  14, 18, 8,  12, 14,
     13, 11, 13, 14, 18, 12, 11, 10, 17, 13, 18, 40},
    {12, 20, 17, 24, 19, 10, 23, 18, 13, 27, 11, 15, 24,
     19, 16, 12, 22, 28, 27, 24, 68, 70, 29, 31, 44},
    {13, 11, 23, 12, 14, 10, 15, 33, 26, 24, 16, 24, 32,
     10, 22, 25, 28, 21, 32, 35, 29, 27, 63, 59, 26},
    {8,  16, 19, 22, 27, 26, 28, 24, 29, 39, 8,  15, 15,
     28, 41, 10, 35, 32, 46, 16, 30, 18, 34, 38, 81},
}};
constexpr std::array<int, 20> kChristmasPassTimes = {14, 19, 34, 29, 15, 18, 25, 49, 55, 21,
                                                     51, 20, 38, 20, 28, 47, 42, 35, 47, 79};

struct CardRow {
  int episode, level, card;
};
// Rows hold episode, level and card; a level without a row can still get kBigCoinCard through its
// specials.
constexpr std::array<CardRow, 13> kCards = {{
    {1, 1, 1},
    {1, 2, 2},
    {1, 3, 3},
    {1, 4, 4},
    {1, 7, 5},
    {1, 8, 6},
    {1, 14, 7},
    {2, 1, 8},
    {2, 6, 9},
    {2, 11, 10},
    {3, 1, 11},
    {4, 6, 12},
    {CHRISTMAS_EPISODE_INDEX, 1, 13},
}};
constexpr int kBigCoinCard = 14;

// Points per second saved. The third star raises the rate from 30 to 100, and a higher count stays
// there.
int clearTimeRate(int stars) {
  if (stars <= 0) return 10;
  if (stars == 1) return 20;
  if (stars == 2) return 30;
  return 100;
}

}  // namespace

int getGameEpisodeIndex() { return state().gameEpisodeIndex; }
int getGameLevelIndex() { return state().gameLevelIndex; }
void resetGameEpisodeLevelIndex() {
  state().gameEpisodeIndex = 1;
  state().gameLevelIndex = 1;
}
void _setGameEpisodeIndex(int index) { state().gameEpisodeIndex = index; }
void _setGameLevelIndex(int index) { state().gameLevelIndex = index; }
Node* getPlayer() { return state().tryoutPlayer.get(); }
bool cameratourState() { return state().playingCameraTour; }
bool isGamePaused() { return state().isGamePaused; }
bool isCheatLevel() { return state().isCheatLevel; }

bool IsGameStarted() {
  return gameState() == GS_GAMING || editorHooks().currentState() == STATE_TRYOUT;
}

void registerTapEvent(const Function* f) { state().tap.add(f); }
void unregisterTapEvent(const Function* f) { state().tap.remove(f); }
void registerTapReleaseEvent(const Function* f) { state().tapRelease.add(f); }
void unregisterTapReleaseEvent(const Function* f) { state().tapRelease.remove(f); }
void registerLevelClearEvent(const Function* f) { state().levelClear.add(f); }
void unregisterLevelClearEvent(const Function* f) { state().levelClear.remove(f); }
void registerGameOverEvent(const Function* f) { state().gameOver.add(f); }
void unregisterGameOverEvent(const Function* f) { state().gameOver.remove(f); }
void registerStarChangeEvent(const Function* f) { state().starChange.add(f); }
void unregisterStarChangeEvent(const Function* f) { state().starChange.remove(f); }
void registerCoinChangeEvent(const Function* f) { state().coinChange.add(f); }
void unregisterCoinChangeEvent(const Function* f) { state().coinChange.remove(f); }
void registerStarDestroyEvent(const Function* f) { state().starDestroy.add(f); }
void unregisterStarDestroyEvent(const Function* f) { state().starDestroy.remove(f); }

// The count goes up before the raise, so a listener that calls getStarCount() sees the same number
// as its argument.
void collectStar() {
  ++state().starCount;
  state().starChange.raise({Value(state().starCount)});
}

// Two different numbers are at work: coinCount is this level's tally, while the listeners are
// given the count from arbiter_records.
void collectCoin() {
  ++state().coinCount;
  state().coinChange.raise({Value(arbiter_records::getCoinCount())});
}

// Goes into the item list and leaves coinCount alone, without a coin-change event;
// getCurrentLevelCoinCount() converts it.
void collectBigCoin() { state().ingameItemList.push_back({ITEM_BIG_COIN, 0, TYPE_PERMANENT, {}}); }
void collectKey() { state().ingameItemList.push_back({ITEM_KEY, 1, TYPE_CONSUMABLE, {}}); }
void collectChest(int suitIndex) {
  state().ingameItemList.push_back(
      {ITEM_SUIT, suitIndex, TYPE_EQUIPMENT, arbiter_records::suitDescription(suitIndex)});
}
bool hasObtainedSpecialItem() { return !state().ingameItemList.empty(); }
const std::vector<SpecialItem>& getIngameItems() { return state().ingameItemList; }
int getStarCount() { return state().starCount; }
int getCoinCount() { return state().oldCoinCount; }

// Seven coins and two big coins give 7 + 2 x BIG_COIN_EX_RATE; keys and suits add nothing.
int getCurrentLevelCoinCount() {
  int coins = state().coinCount;
  for (const auto& item : state().ingameItemList)
    if (item.category == ITEM_BIG_COIN) coins += BIG_COIN_EX_RATE;
  return coins;
}

std::vector<Handle<Node>>& getStarNodes() { return state().starNodeList; }

void notifyStarDestroyed(Node* starNode) {
  state().starDestroy.raise({Value(starNode)});
  // Searched only after the raise, since a listener may have changed the list and left an earlier
  // iterator invalid. A star that is not in it is passed over.
  auto& list = state().starNodeList;
  auto it = std::find_if(list.begin(), list.end(),
                         [starNode](const Handle<Node>& h) { return h.unchecked() == starNode; });
  if (it != list.end()) list.erase(it);
}

void die() { state().gameOver.raise({}); }

// The test for equality keeps it to one award per count: the step from 49 to 50 triggers it and
// the 51st death does not. Clearing the count makes it possible again.
void currentLevelDie() {
  if (++state().currLevelDeathCount == 50)
    arbiter_records::updateAchievementAndSave("ingame_1005", 100);
}
void clearCurrentLevelDeathCount() { state().currLevelDeathCount = 0; }
int getCurrentLevelDeathCount() { return state().currLevelDeathCount; }
void retry() { ++state().retryTimes; }
void clearRetryTimes() { state().retryTimes = 0; }
int getRetryTimes() { return state().retryTimes; }
int getTapCount() { return state().tapCount; }

// The chosen clock is remembered so that GetDiffTime() reads the same one. A restart while running
// drops the earlier start.
void restartTimer(bool countPausedTime) {
  state().countPausedTime = countPausedTime;
  state().startTime = countPausedTime ? arbiter::runTime() : arbiter::playTime();
}

// A start time of 0 marks the stopwatch as stopped. Started at 12.0 and read at 15.5 it gives 3.5,
// and a second read gives 0, so the caller has to keep the result.
double GetDiffTime() {
  if (state().startTime == 0) return 0;
  double now = state().countPausedTime ? arbiter::runTime() : arbiter::playTime();
  double diff = now - state().startTime;
  state().startTime = 0;
  state().countPausedTime = false;
  return diff;
}

double getLevelClearTime() { return state().levelEndTime - state().levelStartTime; }

// Pays for the time saved against the standard plus 8 seconds. Episode 1, level 1 has standard 10,
// so a clear in 12.5 s saves 5.5 s: 550 points with three stars, 165 with two. A run slower than
// 18 s gives 0, not a negative score.
int getTimeBonusScore() {
  if (state().isCheatLevel) return 0;
  // A level without a standard time counts as 0, which leaves only the 8 seconds on top.
  double standard =
      standardLevelPassTime(state().gameEpisodeIndex, state().gameLevelIndex).value_or(0);
  double saving = std::max(0.0, standard + 8 - getLevelClearTime());
  // Rounded down after the multiplication, so parts of a second still earn points.
  return static_cast<int>(std::floor(saving * clearTimeRate(getStarCount())));
}

int getStarBonusScore() {
  if (state().isCheatLevel) return 0;
  int stars = getStarCount();
  if (stars <= 0) return 0;
  if (stars == 1) return 100;
  if (stars == 2) return 300;
  return 700;
}

int getTotalScore() {
  if (state().isCheatLevel) return 0;
  return getTimeBonusScore() + getStarBonusScore();
}

bool isNewHighScore() { return state().isNewHighScore; }
void setNewHighScore(bool flag) { state().isNewHighScore = flag; }
std::optional<double> getLastPassedTime() { return state().lastPassedTime; }
void setLastPassedTime(std::optional<double> t) { state().lastPassedTime = t; }

std::optional<int> getEpisodeLevelCount(int episode) {
  const EpisodeInfo* e = episodeInfo(episode);
  return e ? std::optional<int>(e->levels) : std::nullopt;
}

std::optional<int> getNormalLevelCount(int episode) {
  const EpisodeInfo* e = episodeInfo(episode);
  return e ? std::optional<int>(e->normalLevels) : std::nullopt;
}

// Pure arithmetic without a table lookup, so an unknown episode gets a number too: episode 1 gives
// 0 and episode 3 gives 90.
int getEpisodeStarsRequirement(int episode) { return (episode - 1) * 15 * 3; }

// Episode 2, level 5 reads kPassTimes[1][4], which is 19. The ranges are tested before the
// subtraction, because level 0 would otherwise turn into a huge size_t index.
std::optional<int> standardLevelPassTime(int episode, int level) {
  if (episode >= 1 && episode <= 4 && level >= 1 && level <= 25)
    return kPassTimes[static_cast<size_t>(episode - 1)][static_cast<size_t>(level - 1)];
  if (episode == CHRISTMAS_EPISODE_INDEX && level >= 1 && level <= 20)
    return kChristmasPassTimes[static_cast<size_t>(level - 1)];
  return std::nullopt;
}

// A row in kCards wins over the big coin: episode 1, level 7 gives 5 whatever its specials are.
// The specials are asked only when no row matches.
std::optional<int> tutorialCardOf(int episode, int level) {
  for (const auto& row : kCards)
    if (row.episode == episode && row.level == level) return row.card;
  const std::vector<int>* items = levelSpecials(episode, level);
  if (!items) return std::nullopt;
  logInfo("big coin tutorial!");
  if (std::find(items->begin(), items->end(), int{ITEM_BIG_COIN}) == items->end())
    return std::nullopt;
  logInfo("have big coin!");
  return kBigCoinCard;
}

double levelStartTime() { return state().levelStartTime; }
double levelEndTime() { return state().levelEndTime; }

}  // namespace GameArbiter
}  // namespace quop
