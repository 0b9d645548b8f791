// The save record's and the play-test log's operations under the names that callers reach
// them by: the layers below (the start-up's restore, sign-in and first unlocks, the input
// router's taps), and the record's operations by name ("SaveData.<operation>").
#include "persist/persist_by_name.h"

#include "core/input_router.h"
#include "core/sound_settings.h"
#include "core/startup.h"
#include "engine/scene/field.h"
#include "persist/achievement_ids.h"
#include "persist/achievements.h"
#include "persist/economy.h"
#include "persist/generic_item.h"
#include "persist/persist_values.h"
#include "persist/playtest_log.h"
#include "persist/progress.h"
#include "persist/save_data.h"

namespace quop {
namespace {

int intArg(CallArgs a, size_t i) { return intOr(arg(a, i), 0); }

// The fields of the item record a caller by name passes to "SaveData.updateSpecialItemIngame".
namespace item_arg_fields {
constexpr Field<Value> CATEGORY{"category"};
constexpr Field<Value> ID{"id"};
constexpr Field<Value> TYPE{"type"};
constexpr Field<std::string> DESCRIPTION{"description"};
}  // namespace item_arg_fields

template <class F>
void define(const char* name, F body) {
  functions().define(name, [body](CallArgs a) -> Value {
    if constexpr (std::is_void_v<decltype(body(a))>) {
      body(a);
      return Value();
    } else {
      return Value(body(a));
    }
  });
}

// Play-test operations of (episode, level).
void defineLevelCall(const char* name, void (*op)(int, int)) {
  define(name, [op](CallArgs a) { op(intArg(a, 0), intArg(a, 1)); });
}

}  // namespace

void definePersistFunctionsByName() {
  // The start-up sequence's steps, under the names it calls.
  define(RESTORE_SAVE_DATA, [](CallArgs) { return restoreSaveData(); });
  define(DETERMINE_GAME_CENTER, [](CallArgs) { determineGameCenter(); });
  define(IS_MISSING_GAME_CENTER, [](CallArgs) { return isMissingGameCenter(); });
  define(UNLOCK_EPISODE, [](CallArgs a) { unlockEpisode(intArg(a, 0)); });
  setSoundSettingsSource([] { return SoundSettings{isSFXEnabled(), isBGMEnabled()}; });

  define(PLAY_TEST_RESET, [](CallArgs) { playTestReset(); });
  defineLevelCall("playTestBeginLevel", playTestBeginLevel);
  defineLevelCall(PLAY_TEST_RECORD_TAP, playTestRecordTap);
  defineLevelCall("playTestRecordDeath", playTestRecordDeath);
  defineLevelCall("playTestRecordRetry", playTestRecordRetry);
  defineLevelCall("playTestFailedLevel", playTestFailedLevel);
  define("playTestEndLevel",
         [](CallArgs a) { playTestEndLevel(intArg(a, 0), intArg(a, 1), intArg(a, 2)); });
  define("getCurrentCostumeFolder", [](CallArgs) { return getCurrentCostumeFolder(); });

  define("SaveData.getCoinCount", [](CallArgs) { return getCoinCount(); });
  define("SaveData.updateCoinCount", [](CallArgs a) { updateCoinCount(intArg(a, 0)); });
  define("SaveData.isTutorialPlayed", [](CallArgs a) { return isTutorialPlayed(intArg(a, 0)); });
  define("SaveData.deadMan", [](CallArgs) { deadMan(); });
  define("SaveData.deadFromHammer", [](CallArgs) { deadFromHammer(); });
  define("SaveData.updateAchievement", [](CallArgs a) {
    if (arg(a, 0).isText()) updateAchievement(arg(a, 0).asText(), numberOr(arg(a, 1), 0));
  });
  define("SaveData.updateAchievementAndSave", [](CallArgs a) {
    if (arg(a, 0).isText()) updateAchievementAndSave(arg(a, 0).asText(), numberOr(arg(a, 1), 0));
  });
  define("SaveData.updatePassedTime", [](CallArgs a) { updatePassedTime(numberOr(arg(a, 0), 0)); });
  define("SaveData.getHighScore",
         [](CallArgs a) { return getHighScore(intArg(a, 0), intArg(a, 1)); });
  // The item as a record of category, id, type and description.
  define("SaveData.updateSpecialItemIngame", [](CallArgs a) {
    const TablePtr& item = arg(a, 2).asTable();
    if (!item) return;
    using namespace item_arg_fields;
    updateSpecialItemIngame(
        intArg(a, 0), intArg(a, 1),
        GenericItem::create(intOr(CATEGORY.raw(*item), 0), intOr(ID.raw(*item), 0),
                            intOr(TYPE.raw(*item), 0), DESCRIPTION.get(*item), 0));
  });
  define("SaveData.updateHighScoreAndStarCountAndTime", [](CallArgs a) {
    updateHighScoreAndStarCountAndTime(intArg(a, 0), intArg(a, 1), intArg(a, 2),
                                       wholeOr(arg(a, 3), 0, INT32_MIN, INT32_MAX),
                                       numberOr(arg(a, 4), MAX_CLEAR_TIME));
  });
  define("SaveData.getEpisodeTotalScore",
         [](CallArgs a) { return getEpisodeTotalScore(intArg(a, 0)); });
  define("SaveData.scoreLeaderboardId", [](CallArgs a) {
    auto id = scoreLeaderboardId(intArg(a, 0));
    return id ? Value(*id) : Value();
  });
  define("SaveData.checkForEpisodeAchievements",
         [](CallArgs a) { checkForEpisodeAchievements(intArg(a, 0)); });
  define("SaveData.persistSaveData", [](CallArgs a) { persistSaveData(boolOr(arg(a, 0), true)); });
  // Asked by the special items of the level being played: (episode, level, category[, id]).
  define("SaveData.canSpecialItemAppear", [](CallArgs a) {
    std::optional<int> id;
    if (arg(a, 3).isNumber()) id = intArg(a, 3);
    return canSpecialItemAppear(intArg(a, 0), intArg(a, 1), intArg(a, 2), id);
  });
}

}  // namespace quop
