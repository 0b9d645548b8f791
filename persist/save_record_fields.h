// The fields of the save file's records, declared once: the current record, an episode's and
// a level's records inside it, the file root's own fields (kept on every device, also beside
// a profile set), the profile set's, and a retained report's. The save file keeps these names.
#pragma once

#include "engine/scene/field.h"

namespace quop {

namespace save_record_fields {
inline constexpr Field<Value> VERSION{"version"};
inline constexpr Field<double> COIN_COUNT{"coinCount"};
inline constexpr Field<double> COSTUME{"costume"};
inline constexpr Field<TablePtr> ITEM_LIST{"itemList"};
inline constexpr Field<double> LAST_BOMB_TIME{"lastBombTime"};
// Card index -> seen.
inline constexpr Field<TablePtr> TUTORIAL_PLAYED{"tutorialPlayed"};
inline constexpr Field<Value> ACTION_BUTTON_TUTORIAL_COMPLETED{"actionButtonTutorialCompleted"};
inline constexpr Field<double> HINT_COSTUME_AVAILABLE{"hintCostumeAvailable"};
inline constexpr Field<double> HINT_HALLOWEEN_COSTUME_AVAILABLE{"hintHalloweenCostumeAvailable"};
// Spelt so in every save file.
inline constexpr Field<bool> ENTERED_EXPLORE_MODE{"enteredExplreMode"};
inline constexpr Field<double> DEAD_COUNT{"deadCount"};
inline constexpr Field<double> DEAD_FROM_HAMMER_COUNT{"deadFromHammerCount"};
inline constexpr Field<double> PASSED_TIME{"passedTime"};
inline constexpr Field<TablePtr> LOCAL_COMPLETED_ACHIEVEMENT{"localCompletedAchievement"};
// Lists of retained reports, each a record of an id and a value.
inline constexpr Field<TablePtr> RETAINED_ACHIEVEMENT{"retainedAchievement"};
inline constexpr Field<TablePtr> RETAINED_SCORE{"retainedScore"};
inline constexpr Field<Value> RETAINED_ID{"id"};
inline constexpr Field<Value> RETAINED_VALUE{"value"};
}  // namespace save_record_fields

namespace episode_fields {
inline constexpr Field<bool> UNLOCKED{"unlocked"};
inline constexpr Field<bool> CUTSCENE_PLAYED{"cutscenePlayed"};
}  // namespace episode_fields

namespace level_record_fields {
inline constexpr Field<bool> IS_LOCKED{"isLocked"};
// Stars, 0 to 3.
inline constexpr Field<Value> COUNT{"count"};
inline constexpr Field<double> HIGH_SCORE{"highScore"};
inline constexpr Field<double> CLEAR_TIME{"clearTime"};
// Category -> still there.
inline constexpr Field<TablePtr> SPECIAL_ITEM{"specialItem"};
}  // namespace level_record_fields

namespace file_root_fields {
inline constexpr Field<bool> ENABLE_BGM{"enableBGM"};
inline constexpr Field<bool> ENABLE_SFX{"enableSFX"};
inline constexpr Field<Value> GAME_CENTER_AVAILABILITY{"gameCenterAvailability"};
}  // namespace file_root_fields

namespace profile_set_fields {
inline constexpr Field<TablePtr> PROFILE_NAME_LIST{"profileNameList"};
inline constexpr Field<Value> CURR_PROFILE_NAME{"currProfileName"};
}  // namespace profile_set_fields

}  // namespace quop
