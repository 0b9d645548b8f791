/*
 * Drives the free functions that keep coins, items, costumes, the bomb timer and the player's
 * counters, and checks both the state they leave in the save record and the achievements that
 * reach the game service. Each test starts signed in with a set-up save and works on that one
 * shared record, so a later check often builds on what earlier lines left in it. Reports arrive
 * only after an engine step, which the fixture's report query runs itself. Where a rule depends on
 * the edition, the test sets the edition switches before it reads or changes the inventory.
 */
#include "persist/economy.h"

#include <cmath>

#include "core/constants.h"
#include "engine/base/clock.h"
#include "engine/services/game_service.h"
#include "persist/editions.h"
#include "persist/generic_item.h"
#include "tests/persist/save_fixture.h"

namespace quop {
namespace {

class EconomyTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    startSignedIn();
  }
  // The reports the game service received (after the step that delivers them).
  bool reported(const std::string& id) {
    // Each query advances the engine by one step, a failed one included. Any stored progress
    // counts as reported, not just 100.
    steps(1);
    return service->achievement("mac_" + id).has_value();
  }
  // The price matters only when buying; ownership checks and use look at category and id, so the
  // default of 0 will do there.
  static GenericItemPtr suit(int id, double price = 0) {
    return GenericItem::create(ITEM_SUIT, id, TYPE_EQUIPMENT, "", price);
  }
  static GenericItemPtr key(double price = 0) {
    return GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE, "", price);
  }
};

TEST_F(EconomyTest, TheBalanceNeverFallsBelowZeroAndAbove2000Reports) {
  struct Case {
    int64_t start, delta, expected;
  };
  // 200 - 500 would give -300 and is held at 0, while 10 - 10 lands on 0 exactly.
  for (const Case& c : {Case{200, -500, 0}, Case{0, 30, 30}, Case{10, -10, 0}}) {
    SaveData()->set("coinCount", c.start);
    updateCoinCount(c.delta);
    EXPECT_EQ(getCoinCount(), c.expected);
  }
  EXPECT_FALSE(reported("coin_1001"));
  // The last case left 0 coins, so this makes the balance 2001, just past the threshold.
  updateCoinCount(2001);
  EXPECT_TRUE(reported("coin_1001"));
}

TEST_F(EconomyTest, BuyingStacksEqualItemsAndReportsOnlyTheFirstOfEachKind) {
  updateCoinCount(1000);
  obtainItem(key(500));
  EXPECT_TRUE(reported("item_1003"));
  service->setFailing(false);
  // Drops what the first purchase showed, so the empty check below speaks for the second key
  // alone.
  toasts.clear();
  obtainItem(key(300));
  // 1000 - 500 - 300 = 200.
  EXPECT_EQ(getCoinCount(), 200);
  EXPECT_EQ(getKeyCount(), 2);
  // The second key raises the count of the existing entry instead of adding another one.
  EXPECT_EQ(SaveData()->getTable("itemList")->length(), 1u);
  EXPECT_TRUE(toasts.empty()) << "item_1003 is not reported again";
  // Too few coins: nothing at all.
  obtainItem(suit(1, 5000));
  EXPECT_FALSE(hasItemById(ITEM_SUIT, 1));
  EXPECT_EQ(getCoinCount(), 200);
  EXPECT_FALSE(reported("item_1001"));
  // A price equal to the balance is still affordable: 200 - 200 leaves 0.
  obtainItem(suit(1, 200));
  EXPECT_TRUE(reported("item_1001"));
  EXPECT_EQ(getCoinCount(), 0);
}

TEST_F(EconomyTest, TheBombIsReportedWhenBoughtWhereTheShopSellsIt) {
  // Without this switch the bomb is owned from the start, and buying it could not be told apart
  // from that.
  persistSwitches().desktopStoreEdition = true;
  EXPECT_FALSE(hasBombItem());
  updateCoinCount(100);
  obtainItem(GenericItem::create(ITEM_BOMB, 1, TYPE_PERMANENT, "", 100));
  EXPECT_TRUE(hasBombItem());
  EXPECT_TRUE(reported("item_1002"));
}

TEST_F(EconomyTest, TheStandardEditionOwnsTheBombAndCostumeFourFromTheStart) {
  struct Case {
    bool distributor, store;
    bool owned;
  };
  // Ownership needs both switches off; either one alone takes the bomb, costume 4 and the double
  // coin away.
  for (const Case& c :
       {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    persistSwitches().distributorEdition = c.distributor;
    persistSwitches().desktopStoreEdition = c.store;
    EXPECT_EQ(hasBombItem(), c.owned);
    EXPECT_EQ(hasItem(*suit(4)), c.owned);
    EXPECT_EQ(isDoubleCoinAvailable(), c.owned);
    EXPECT_TRUE(hasItem(*suit(0))) << "the default costume always";
    EXPECT_FALSE(hasItem(*suit(5)));
  }
}

TEST_F(EconomyTest, AllSevenCostumesReportShopaholic) {
  persistSwitches().desktopStoreEdition = true;  // costume 4 must be found as well
  // Six of the seven costumes, with 4 held back to show that the report waits for the last one.
  for (int id : {1, 2, 3, 5, 6, 7}) obtainItemWithoutMoney(suit(id));
  EXPECT_FALSE(reported("item_1005"));
  obtainItemWithoutMoney(suit(4));
  EXPECT_TRUE(reported("item_1005"));
}

TEST_F(EconomyTest, FoundItemsReportTheFirstCostumeOneAndTheFirstKey) {
  // Finding differs from buying here: the same bomb reports item_1002 when it is paid for.
  obtainItemWithoutMoney(GenericItem::create(ITEM_BOMB, 1, TYPE_PERMANENT));
  EXPECT_FALSE(reported("item_1002")) << "a found bomb reports nothing";
  obtainItemWithoutMoney(key());
  EXPECT_TRUE(reported("item_1003"));
  obtainItemWithoutMoney(suit(1));
  EXPECT_TRUE(reported("item_1001"));
  EXPECT_EQ(getKeyCount(), 1);
}

TEST_F(EconomyTest, UsingEquipsCostumesAndSpendsConsumables) {
  struct Case {
    const char* name;
    int suitId;
    bool inInventory;
    int costumeAfter;
  };
  // Costumes 0, 6, 7 and, in this edition, 4 can be worn without an inventory entry, while 3 needs
  // one. The unowned case for 3 must precede the owned one, because the inventory is kept from
  // case to case.
  const Case cases[] = {
      {"the default costume, not owned", 0, false, 0},
      {"costume 6, not owned", 6, false, 6},
      {"costume 7, not owned", 7, false, 7},
      {"costume 4 of the standard edition", 4, false, 4},
      {"costume 3, not owned", 3, false, 2},
      {"costume 3, owned", 3, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Costume 2 is no case's target, so a refused change shows up as 2 still being worn.
    changeCostume(2);
    if (c.inInventory) obtainItemWithoutMoney(suit(c.suitId));
    useItem(*suit(c.suitId));
    EXPECT_EQ(getCurrentCostume(), c.costumeAfter);
  }
  // Relies on the last case having left costume 3 on.
  EXPECT_EQ(getCurrentCostumeFolder(), "data/gfx/hero_3/");
  // Two keys stack to a count of 2; each use takes one, and the entry itself goes when the count
  // reaches 0.
  obtainItemWithoutMoney(key());
  obtainItemWithoutMoney(key());
  useItem(*key());
  EXPECT_EQ(getKeyCount(), 1);
  useItem(*key());
  EXPECT_EQ(getKeyCount(), 0);
  EXPECT_FALSE(hasItemById(ITEM_KEY, 1));
  useItem(*key());  // nothing left: nothing happens
  EXPECT_EQ(getKeyCount(), 0);
}

TEST_F(EconomyTest, TheBombCoolsDownOverHalfAnHour) {
  int64_t now = 1700000000;
  // The clock captures the local by reference, so assigning to it moves the calendar time.
  setCalendarClock([&] { return now; });
  EXPECT_EQ(getBombCooldownPercentage(), 1.0) << "never used";
  updateBombUsage();
  struct Case {
    int64_t after;
    double percentage;
  };
  // The share is elapsed seconds over 1800, so 900 gives 0.5. It is not clamped: 3600 gives 2.0,
  // and a clock set back by 180 gives -0.1.
  for (const Case& c :
       {Case{0, 0}, Case{900, 0.5}, Case{1800, 1}, Case{3600, 2.0}, Case{-180, -0.1}}) {
    now = 1700000000 + c.after;
    EXPECT_DOUBLE_EQ(getBombCooldownPercentage(), c.percentage) << c.after;
  }
  // The installed clock refers to a local of this test and must be gone before that local is.
  setCalendarClock(nullptr);
}

// Stored values no game wrote: counts at the ends of their range and a bomb time that is no
// number stay in range instead of overflowing.
TEST_F(EconomyTest, StoredCountsAndTimesAtTheirLimits) {
  // Builds an item through loadFields, the route for stored data, because create takes no count.
  auto stored = [](int category, double count) {
    auto fields = Table::make();
    fields->set("category", category);
    fields->set("id", 1);
    fields->set("type_id", static_cast<int>(TYPE_CONSUMABLE));
    fields->set("count", count);
    auto item = std::make_shared<GenericItem>();
    item->loadFields(*fields);
    return item;
  };
  // The count already holds the largest 32-bit value, so one more key must leave it there rather
  // than wrap to a negative.
  SaveData()->set("itemList", Table::list({stored(ITEM_KEY, 2147483647.0)}));
  obtainItemWithoutMoney(key());
  EXPECT_EQ(getKeyCount(), 2147483647);
  // The smallest 32-bit value has no room for a decrement; using the key drops the entry instead.
  SaveData()->set("itemList", Table::list({stored(ITEM_KEY, -2147483648.0)}));
  useItem(*key());
  EXPECT_EQ(getKeyCount(), 0) << "a spent entry is removed";

  SaveData()->set("lastBombTime", std::nan(""));
  EXPECT_EQ(getBombCooldownPercentage(), 1.0) << "read as never used";
  // Text in place of a number is treated like a missing time, so the bomb is ready.
  SaveData()->set("lastBombTime", "yesterday");
  EXPECT_EQ(getBombCooldownPercentage(), 1.0);
}

TEST_F(EconomyTest, FlagsAndCounters) {
  EXPECT_FALSE(isTutorialPlayed(3));
  setTutorialPlayed(3, true);
  EXPECT_TRUE(isTutorialPlayed(3));
  EXPECT_FALSE(isTutorialPlayed(4));
  // Three states: never set, false and true. Storing false must not read back as never set.
  EXPECT_FALSE(isActionButtonTutorialCompleted().has_value());
  setActionButtonTutorialCompleted(false);
  EXPECT_EQ(isActionButtonTutorialCompleted(), false);
  EXPECT_EQ(getHintCostumeAvailableCount(), 0);
  hintCostumeAvailable();
  hintCostumeAvailable();
  hintHalloweenCostumeAvailable();
  // The two hint counters are separate; the Halloween call does not raise this one.
  EXPECT_EQ(getHintCostumeAvailableCount(), 2);
  EXPECT_EQ(getHintHalloweenCostumeAvailableCount(), 1);
  EXPECT_TRUE(isFirstTimeEnterExploreMode());
  enteredExploreMode();
  EXPECT_FALSE(isFirstTimeEnterExploreMode());
  EXPECT_TRUE(isBGMEnabled());
  EXPECT_TRUE(isSFXEnabled());
  enableSFX(false);
  EXPECT_FALSE(isSFXEnabled());
  EXPECT_TRUE(isBGMEnabled());
}

TEST_F(EconomyTest, DeathsCountInCyclesAndEachIsSaved) {
  struct Case {
    const char* key;
    void (*die)();
    int64_t cycle;
    const char* achievement;
  };
  const Case cases[] = {{"deadCount", deadMan, 1000, "ingame_1004"},
                        {"deadFromHammerCount", deadFromHammer, 100, "ingame_1009"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Starts two short of the cycle: for 1000, the first death gives 999 without a report, and the
    // second reaches 1000, wraps to 0 and reports.
    SaveData()->set(c.key, c.cycle - 2);
    c.die();
    EXPECT_EQ(SaveData()->getNumber(c.key), c.cycle - 1);
    EXPECT_FALSE(reported(c.achievement));
    // Restarting and restoring makes the next check read what was saved, not what was still in
    // memory.
    restart();
    restoreSaveData();
    EXPECT_EQ(SaveData()->getNumber(c.key), c.cycle - 1) << "saved with every death";
    signIn();
    c.die();
    EXPECT_EQ(SaveData()->getNumber(c.key), 0);
    EXPECT_TRUE(reported(c.achievement));
    restart();
    restoreSaveData();
    EXPECT_EQ(SaveData()->getNumber(c.key), 0) << "the new cycle is saved";
    signIn();
  }
}

TEST_F(EconomyTest, PlayTimeReportsOneAndThreeHours) {
  // Times add up: 3000 is below 3600, 3700 passes one hour, and 10900 passes three hours, 10800.
  updatePassedTime(3000);
  EXPECT_FALSE(reported("ingame_1013"));
  updatePassedTime(700);
  EXPECT_TRUE(reported("ingame_1013"));
  EXPECT_FALSE(reported("ingame_1014"));
  updatePassedTime(7200);
  EXPECT_TRUE(reported("ingame_1014"));
  EXPECT_DOUBLE_EQ(SaveData()->getNumber("passedTime"), 10900);
}

}  // namespace
}  // namespace quop
