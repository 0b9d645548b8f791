/*
 * Carries the level's calls to the save record through one shared set of replaceable functions.
 * connectToPersistence fills the slots with lambdas around the persistence calls, and the wrappers
 * look the port up at each call, so a slot filled or swapped later takes effect at once. Wrappers
 * that need an answer go through ask, which has a fallback for an empty slot; the others go
 * through tell, which then drops the call. suitDescription stands apart: it reads a constants
 * table and not the port.
 */
#include "level/arbiter_records.h"

#include <utility>

#include "core/constants.h"
#include "core/module_state.h"
#include "persist/achievement_ids.h"
#include "persist/achievements.h"
#include "persist/economy.h"
#include "persist/generic_item.h"
#include "persist/playtest_log.h"
#include "persist/progress.h"
#include "persist/save_data.h"

namespace quop::arbiter_records {
namespace {

// The slot's answer, or `fallback` when the slot is empty.
template <class R, class Slot, class... A>
R ask(const Slot& slot, R fallback, A&&... args) {
  // R comes from the fallback, so a plain 0 makes the answer an int and the cast narrows the
  // slot's int64_t to it.
  return slot ? static_cast<R>(slot(std::forward<A>(args)...)) : fallback;
}

// The test is needed because calling an empty std::function throws std::bad_function_call.
template <class Slot, class... A>
void tell(const Slot& slot, A&&... args) {
  if (slot) slot(std::forward<A>(args)...);
}

}  // namespace

Port& port() { return resettableState<Port>("level.arbiterRecords"); }

void connectToPersistence() {
  Port& p = port();
  // The quop:: in these lambdas matters: the bare name would find this namespace's wrapper, which
  // calls the slot again and so would recurse without end.
  p.getCoinCount = [] { return quop::getCoinCount(); };
  p.updateCoinCount = [](int64_t delta) { quop::updateCoinCount(delta); };
  p.isTutorialPlayed = [](int card) { return quop::isTutorialPlayed(card); };
  p.deadMan = [] { quop::deadMan(); };
  p.deadFromHammer = [] { quop::deadFromHammer(); };
  p.playTestBeginLevel = [](int e, int l) { quop::playTestBeginLevel(e, l); };
  p.updateAchievement = [](const std::string& id, double v) { quop::updateAchievement(id, v); };
  p.updateAchievementAndSave = [](const std::string& id, double v) {
    quop::updateAchievementAndSave(id, v);
  };
  p.updatePassedTime = [](double s) { quop::updatePassedTime(s); };
  p.getHighScore = [](int e, int l) { return quop::getHighScore(e, l); };
  // The level's own item type stops here; the record is handed a GenericItem built from its
  // fields.
  p.updateSpecialItemIngame = [](int e, int l, const GameArbiter::SpecialItem& item) {
    quop::updateSpecialItemIngame(
        e, l, GenericItem::create(item.category, item.id, item.type, item.description, 0));
  };
  p.canSpecialItemAppear = [](int e, int l, int category, std::optional<int> id) {
    return quop::canSpecialItemAppear(e, l, category, id);
  };
  p.updateHighScoreAndStarCountAndTime = [](int e, int l, int stars, int64_t score, double t) {
    quop::updateHighScoreAndStarCountAndTime(e, l, stars, score, t);
  };
  p.getEpisodeTotalScore = [](int e) { return quop::getEpisodeTotalScore(e); };
  p.scoreLeaderboardId = [](int e) { return quop::scoreLeaderboardId(e); };
  p.retainLeaderboardScore = [](const std::string& id, int64_t score) {
    quop::retainLeaderboardScore(id, score);
  };
  p.checkForEpisodeAchievements = [](int e) { quop::checkForEpisodeAchievements(e); };
  p.persistSaveData = [](bool cloud) { quop::persistSaveData(cloud); };
}

int getCoinCount() { return ask(port().getCoinCount, 0); }

void updateCoinCount(int coins) { tell(port().updateCoinCount, coins); }

bool isTutorialPlayed(int card) { return ask(port().isTutorialPlayed, true, card); }

void deadMan() { tell(port().deadMan); }

void deadFromHammer() { tell(port().deadFromHammer); }

void playTestBeginLevel(int episode, int level) { tell(port().playTestBeginLevel, episode, level); }

void updateAchievement(const std::string& id, double progress) {
  tell(port().updateAchievement, id, progress);
}

void updateAchievementAndSave(const std::string& id, double progress) {
  tell(port().updateAchievementAndSave, id, progress);
}

void updatePassedTime(double seconds) { tell(port().updatePassedTime, seconds); }

int getHighScore(int episode, int level) { return ask(port().getHighScore, 0, episode, level); }

void updateSpecialItemIngame(int episode, int level, const GameArbiter::SpecialItem& item) {
  tell(port().updateSpecialItemIngame, episode, level, item);
}

// Episode and level are not parameters but are read from GameArbiter at the time of the call, so
// both indices must already be those of the level asked about.
bool canSpecialItemAppear(int category, std::optional<int> itemId) {
  return ask(port().canSpecialItemAppear, true, GameArbiter::getGameEpisodeIndex(),
             GameArbiter::getGameLevelIndex(), category, itemId);
}

void updateHighScoreAndStarCountAndTime(int episode, int level, int stars, int score,
                                        double clearTime) {
  tell(port().updateHighScoreAndStarCountAndTime, episode, level, stars, score, clearTime);
}

int getEpisodeTotalScore(int episode) { return ask(port().getEpisodeTotalScore, 0, episode); }

std::optional<std::string> scoreLeaderboardId(int episode) {
  // An empty slot, a slot that answers nothing and an empty id all end as nullopt, so callers have
  // a single case to test.
  auto id = ask(port().scoreLeaderboardId, std::optional<std::string>(), episode);
  if (!id || id->empty()) return std::nullopt;
  return id;
}

void retainLeaderboardScore(const std::string& id, int score) {
  tell(port().retainLeaderboardScore, id, score);
}

void checkForEpisodeAchievements(int episode) { tell(port().checkForEpisodeAchievements, episode); }

void persistSaveData() { tell(port().persistSaveData, true); }

std::string suitDescription(int suitIndex) {
  // The check comes before the cast, since -1 as a size_t would be a huge index. Valid suits run
  // from 0 to SUIT_COUNT - 1; others give an empty text.
  if (suitIndex < 0 || suitIndex >= SUIT_COUNT) return {};
  return SUITDATA()[static_cast<size_t>(suitIndex)].description;
}

}  // namespace quop::arbiter_records
