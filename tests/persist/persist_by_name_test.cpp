// The save record's operations reached by name, as the level runtime books a level clear and
// the input router counts play-test taps.
#include "persist/persist_by_name.h"

#include <filesystem>

#include "core/constants.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/generic_item.h"
#include "persist/playtest_log.h"
#include "persist/progress.h"
#include "tests/persist/save_fixture.h"

namespace quop {
namespace {

// Starts signed in, so that achievements booked by name can reach the service.
class PersistByNameTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    startSignedIn();
  }
};

TEST_F(PersistByNameTest, ALevelClearBookedByName) {
  // The item crosses the call as a plain table, not as an item object, and names its type under
  // "type".
  auto item = Table::make();
  item->set("category", static_cast<int>(ITEM_KEY));
  item->set("id", 1);
  item->set("type", static_cast<int>(TYPE_CONSUMABLE));
  item->set("description", "");
  callByName("SaveData.updateSpecialItemIngame", {1, 4, item});
  callByName("SaveData.updateCoinCount", {35});
  // Episode 1, level 4, three collected, score 4200, then the time.
  callByName("SaveData.updateHighScoreAndStarCountAndTime", {1, 4, 3, 4200, 41.5});
  callByName("SaveData.checkForEpisodeAchievements", {1});
  callByName("SaveData.updatePassedTime", {120.0});
  callByName("SaveData.updateAchievement", {"ingame_1010", 100});
  callByName("SaveData.persistSaveData", {});

  // Results are read back partly by name and partly through the direct functions, which shows that
  // both work on the same record.
  EXPECT_EQ(callByName("SaveData.getCoinCount", {}).asInt(), 35);
  EXPECT_EQ(callByName("SaveData.getHighScore", {1, 4}).asInt(), 4200);
  // Only one level of the episode has a score, so the total equals that score.
  EXPECT_EQ(callByName("SaveData.getEpisodeTotalScore", {1}).asInt(), 4200);
  EXPECT_EQ(callByName("SaveData.scoreLeaderboardId", {2}).asText(), "20002");
  // This episode has no leaderboard, and the call answers nil rather than an empty text.
  EXPECT_TRUE(callByName("SaveData.scoreLeaderboardId", {CHRISTMAS_EPISODE_INDEX}).isNil());
  // Booking the level's special item also put the key into the inventory.
  EXPECT_EQ(getKeyCount(), 1);
  EXPECT_FALSE(canSpecialItemAppear(1, 4, ITEM_KEY));
  // The special items of a level ask whether they may appear.
  EXPECT_EQ(callByName("SaveData.canSpecialItemAppear", {1, 4, static_cast<int>(ITEM_KEY)}),
            Value(false));
  // Taking the key blocks it for level 4 only; level 5 may still show one.
  EXPECT_EQ(callByName("SaveData.canSpecialItemAppear", {1, 5, static_cast<int>(ITEM_KEY)}),
            Value(true));
  // The optional fourth argument is the item's id, which decides between costumes: 2 may appear
  // until the player owns it.
  EXPECT_EQ(callByName("SaveData.canSpecialItemAppear", {1, 5, static_cast<int>(ITEM_SUIT), 2}),
            Value(true));
  obtainItemWithoutMoney(GenericItem::create(ITEM_SUIT, 2, TYPE_EQUIPMENT, "", 0));
  EXPECT_EQ(callByName("SaveData.canSpecialItemAppear", {1, 5, static_cast<int>(ITEM_SUIT), 2}),
            Value(false))
      << "a costume the player owns";
  EXPECT_EQ(getCollectableCount(1, 4), 3);
  EXPECT_EQ(callByName("SaveData.isTutorialPlayed", {2}), Value(false));
  // The achievement reaches the service only after a step.
  steps(1);
  EXPECT_EQ(service->achievement("mac_ingame_1010"), 100);
  // Checked before the death below, because a death saves too and would hide a missing save.
  EXPECT_TRUE(std::filesystem::exists(saveFilePath()));
  callByName("SaveData.deadMan", {});
  EXPECT_EQ(SaveData()->getNumber("deadCount"), 1);
  changeCostume(6);
  // This name is registered without the SaveData prefix.
  EXPECT_EQ(callByName("getCurrentCostumeFolder", {}).asText(), "data/gfx/hero_6/");
}

TEST_F(PersistByNameTest, PlayTestCallsByName) {
  // Turned on before the first recording call.
  persistSwitches().playTest = true;
  callByName("playTestReset", {});
  // One attempt that fails and one that succeeds on the same level; every call names the episode
  // and level again.
  callByName("playTestBeginLevel", {2, 7});
  callByName("playTestRecordTap", {2, 7});
  callByName("playTestRecordDeath", {2, 7});
  callByName("playTestFailedLevel", {2, 7});
  callByName("playTestRecordRetry", {2, 7});
  callByName("playTestEndLevel", {2, 7, 2});
  // The recording calls are checked only through the table they add up to.
  std::string csv = playTestCsv();
  // Episode and level are padded to two digits, so 2 and 7 become E02-L07.
  EXPECT_NE(csv.find("E02-L07, "), std::string::npos);
  // Matches just the end of the row, which leaves the columns before it free to vary.
  EXPECT_NE(csv.find(", true, 1, 2, 1,1\n"), std::string::npos) << csv;
}

}  // namespace
}  // namespace quop
