/*
 * Creates, chooses, renames and removes profiles and checks which record the player's progress
 * lands in. SaveDatas() is one table that holds the profiles' records under their names next to
 * settings such as enableBGM, and SaveData() is the record of the current profile. Coin counts
 * serve as marks that show which record is in use. Where a result must outlast the session, the
 * game is restarted and restored, so that only saved data can explain it.
 */
#include "persist/profiles.h"

#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/progress.h"
#include "tests/persist/save_fixture.h"

namespace quop {
namespace {

class ProfilesTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    persistSwitches().distributorEdition = true;
    restoreSaveData();
  }
  void restartGame() {
    restart();
    // The edition is set again after each restart and before the restore, in the same order as in
    // SetUp.
    persistSwitches().distributorEdition = true;
    restoreSaveData();
  }
};

TEST_F(ProfilesTest, TheFirstProfileBecomesCurrentWithTheRecordStoredForIt) {
  EXPECT_FALSE(getAllProfileNames());
  EXPECT_FALSE(getCurrentProfileName());
  ASSERT_TRUE(addProfile("Ann"));
  EXPECT_EQ(getCurrentProfileName(), "Ann");
  // Both must be the same table. With a copy, progress would not reach the stored record.
  EXPECT_EQ(SaveData(), SaveDatas()->getTable("Ann"));
  EXPECT_TRUE(isEpisodeUnlocked(1));
  // Progress made before any save stays with the profile when it is chosen again.
  updateCoinCount(40);
  // Choosing the current profile again fetches its record anew, so the 40 coins are there only if
  // they went into the stored one.
  replaceCurrentProfile("Ann");
  EXPECT_EQ(getCoinCount(), 40);
  ASSERT_TRUE(addProfile("Bob"));
  EXPECT_EQ(getCurrentProfileName(), "Ann") << "only the first becomes current by itself";
  EXPECT_EQ(getAllProfileNames(), (std::vector<std::string>{"Ann", "Bob"}));
  replaceCurrentProfile("Bob");
  EXPECT_EQ(getCoinCount(), 0);
  EXPECT_TRUE(isEpisodeUnlocked(1));
  persistSaveData(false);
  restartGame();
  EXPECT_EQ(getCurrentProfileName(), "Bob");
  replaceCurrentProfile("Ann");
  EXPECT_EQ(getCoinCount(), 40);
}

TEST_F(ProfilesTest, NamesThatAreTakenOrReservedAreRefused) {
  ASSERT_TRUE(addProfile("Ann"));
  ASSERT_TRUE(addProfile("Bob"));
  LogCapture log;
  EXPECT_FALSE(addProfile("Ann"));
  EXPECT_TRUE(log.contains("profile name duplicated please re type in"));
  EXPECT_FALSE(renameProfile("Ann", "Bob"));
  // A profile's own name counts as taken too.
  EXPECT_FALSE(renameProfile("Ann", "Ann"));
  EXPECT_FALSE(renameProfile("Nobody", "Cid"));
  // Gives the setting a value that a profile of that name would overwrite, as both live in one
  // table.
  enableBGM(false);
  for (const char* member :
       {"profileNameList", "currProfileName", "enableBGM", "enableSFX", "gameCenterAvailability"}) {
    SCOPED_TRACE(member);
    EXPECT_FALSE(addProfile(member));
    EXPECT_FALSE(renameProfile("Bob", member));
  }
  EXPECT_FALSE(isBGMEnabled()) << "the setting is untouched";
  EXPECT_EQ(getAllProfileNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(ProfilesTest, ARenameMovesTheRecordAndKeepsThePlace) {
  addProfile("Ann");
  addProfile("Bob");
  // Ann is still current, so the 12 coins are hers and must be found under the new name.
  updateCoinCount(12);
  ASSERT_TRUE(renameProfile("Ann", "Anna"));
  EXPECT_EQ(getAllProfileNames(), (std::vector<std::string>{"Anna", "Bob"}));
  EXPECT_EQ(getCurrentProfileName(), "Anna");
  EXPECT_FALSE(SaveDatas()->has("Ann"));
  EXPECT_EQ(SaveDatas()->getTable("Anna")->getNumber("coinCount"), 12);
  ASSERT_TRUE(renameProfile("Bob", "Bo"));
  EXPECT_EQ(getCurrentProfileName(), "Anna");
}

TEST_F(ProfilesTest, RemovingTheCurrentProfileMakesAnotherCurrent) {
  addProfile("Ann");
  addProfile("Bob");
  replaceCurrentProfile("Bob");
  updateCoinCount(7);
  persistSaveData(false);
  replaceCurrentProfile("Ann");
  EXPECT_TRUE(removeProfile("Ann"));
  EXPECT_EQ(getCurrentProfileName(), "Bob");
  EXPECT_EQ(getCoinCount(), 7);
  updateCoinCount(1);  // lands in Bob's record
  // Removing an unknown name succeeds and still saves. That save is what carries Bob's 7 + 1 = 8
  // coins over the restart; the earlier one, for Ann, was made at 7.
  EXPECT_TRUE(removeProfile("Nobody"));
  restartGame();
  EXPECT_EQ(getCurrentProfileName(), "Bob") << "the removal saved";
  EXPECT_EQ(getCoinCount(), 8) << "the last removal's save wrote Bob's progress";
  EXPECT_FALSE(SaveDatas()->has("Ann"));
  EXPECT_TRUE(removeProfile("Bob"));
  EXPECT_FALSE(getCurrentProfileName());
  // The list is now empty but present, unlike before the first profile, when there was none.
  EXPECT_EQ(getAllProfileNames(), std::vector<std::string>{});
  // restartGame is not used here, because the result of the restore has to be checked.
  restart();
  persistSwitches().distributorEdition = true;
  EXPECT_FALSE(restoreSaveData()) << "no profile left";
}

TEST_F(ProfilesTest, AFileNamingAMemberKeyAsCurrentProfileHasNoCurrentProfile) {
  enableSFX(false);
  // The name leads to a setting and not to a record. The restore must notice this and leave the
  // setting alone.
  SaveDatas()->set("currProfileName", "enableSFX");
  persistSaveData(false);
  restartGame();
  EXPECT_FALSE(initialRestoreDone());
  EXPECT_FALSE(isSFXEnabled()) << "the setting was not taken for a profile's record";
}

// The testers' profile name is a setting now, off unless it is given.
TEST_F(ProfilesTest, TheHiddenModeNeedsItsSetting) {
  addProfile("zorvy");
  EXPECT_EQ(getCoinCount(), 0);
  EXPECT_FALSE(isEpisodeUnlocked(3));

  setDevice("hiddenProfileName", "");  // given without a name: the usual one
  replaceCurrentProfile("zorvy");
  EXPECT_EQ(getCoinCount(), 100000);
  EXPECT_TRUE(isEpisodeUnlocked(4));
  // The coins are added to what the record already holds: 100000 from the first choice and 100000
  // more from this one.
  replaceCurrentProfile("zorvy");
  EXPECT_EQ(getCoinCount(), 200000) << "once each time it becomes current";
  addProfile("ZORVY");
  // Adding the profile did not make it current, so this choice is the first to give it coins. All
  // capitals count as the name; the mixed form below does not.
  replaceCurrentProfile("ZORVY");
  EXPECT_EQ(getCoinCount(), 100000);
  addProfile("Zorvy");
  replaceCurrentProfile("Zorvy");
  EXPECT_EQ(getCoinCount(), 0) << "no other form";

  setDevice("hiddenProfileName", "tester");
  addProfile("tester");
  replaceCurrentProfile("tester");
  EXPECT_EQ(getCoinCount(), 100000);
  replaceCurrentProfile("zorvy");
  EXPECT_EQ(getCoinCount(), 200000) << "the old name no longer adds";
}

TEST_F(ProfilesTest, CreatingTheHiddenProfileFirstGivesItsCoinsToItsStoredRecord) {
  setDevice("hiddenProfileName", "zorvy");
  addProfile("zorvy");
  // The first profile becomes current as it is created, and that counts as one gift. The next
  // choice adds to it only if the first gift went into the stored record; otherwise the count
  // would be 100000 again.
  EXPECT_EQ(getCoinCount(), 100000);
  replaceCurrentProfile("zorvy");
  EXPECT_EQ(getCoinCount(), 200000) << "the record made at creation is the stored one";
}

}  // namespace
}  // namespace quop
