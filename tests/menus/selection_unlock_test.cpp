// Buying on world and level selection: a level with coins, a world with coins, an extra level
// with a key, each with exactly the price and one short, read back from the save file; and
// a cloud copy that opens levels and a world while the grid or the carousel shows.
#include <gtest/gtest.h>

#include "engine/services/cloud_save.h"
#include "engine/services/services_file.h"
#include "persist/cloud_merge.h"
#include "tests/menus/selection_fixture.h"

namespace quop::testing {
namespace {

using namespace selection;

void giveKeys(int n) {
  // Keys are obtained one by one, so n keys take n calls.
  for (int i = 0; i < n; ++i)
    obtainItemWithoutMoney(GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE));
}

TEST_F(SelectionTest, ALevelIsBoughtWithExactlyItsPriceAndNotWithACoinLess) {
  // 100 is the price and 99 is one coin short. Each balance gets a fresh engine, so the level
  // bought in the first pass cannot be open in the second.
  for (int coins : {100, 99}) {
    SCOPED_TRACE(coins);
    freshEngine();
    // The balance is put into the save before the grid opens, so the screen is built from it as in
    // a normal start.
    prepareSave([coins] {
      introSeen();
      updateCoinCount(coins);
    });
    startOnGrid();
    ASSERT_TRUE(tile(16).isLocked());
    click(tileCentre(16));
    EXPECT_EQ(dialogText(), "Do you want to unlock\nlevel 16 by 100 coins?");
    ASSERT_TRUE(openDialog()->coinPlate);
    // The position is noted while the tile is still locked, because the purchase moves it.
    const double x = tile(16).getPos().x;
    confirmDialog();
    if (coins == 100) {
      EXPECT_EQ(dialogText(), "Congratulations!\nLevel unlocked.");
      EXPECT_FALSE(tile(16).isLocked());
      EXPECT_EQ(tile(16).levelText->getCaption(), "16");
      // A locked tile stands 3 units further left than an open one, so opening it must also put it
      // on the open slot.
      EXPECT_EQ(tile(16).getPos().x, x + 3);
      EXPECT_EQ(effectsPlayed("UI_level_unlocked"), 1u);
    } else {
      // The price is checked after YES and not before the question, so a player who is short sees
      // the offer first and then this refusal.
      EXPECT_EQ(dialogText(), "Not enough coins.\nYou can get more coins\nfrom the levels.");
      EXPECT_TRUE(tile(16).isLocked());
    }
    // Both outcomes end in a dialog with one button, which has to be closed before the grid gets
    // its keys back.
    confirmDialog();
    EXPECT_EQ(dialogText(), "");
    EXPECT_TRUE(state().gridKeys) << "the grid has its keys again";
    ASSERT_TRUE(savedRecord());
    EXPECT_EQ(getCoinCount(), coins == 100 ? 0 : 99);
    // After the read back, the lock and the balance must agree: either both changed or neither
    // did.
    EXPECT_EQ(isLevelLocked(1, 16), coins != 100);
  }
}

TEST_F(SelectionTest, NoBuysNothing) {
  prepareSave([] {
    introSeen();
    // The balance is well above the 100 coins that level 16 costs, so that the answer NO, and not
    // a lack of coins, is what stops the purchase.
    updateCoinCount(500);
  });
  startOnGrid();
  click(tileCentre(17));
  cancelDialog();
  EXPECT_EQ(dialogText(), "");
  EXPECT_TRUE(tile(17).isLocked());
  EXPECT_EQ(getCoinCount(), 500);
}

TEST_F(SelectionTest, AWorldIsBoughtWithExactlyItsPriceAndComesBackCentredAndOpen) {
  for (int coins : {4000, 3999}) {
    SCOPED_TRACE(coins);
    freshEngine();
    prepareSave([coins] {
      introSeen();
      updateCoinCount(coins);
    });
    startOnCarousel();
    // The carousel opens on world 1, so two steps to the right centre world 3. Each step is left
    // to settle before the next key.
    tapKey(KEY_RIGHT);
    settle();
    tapKey(KEY_RIGHT);
    settle();
    ASSERT_EQ(state().ui->episodeLayer->getCurrentEpisodeButtonIndex(), 3);
    // The class of the card tells its state: a LockedEpisodeButton asks for coins, and a purchase
    // puts an EpisodeButton in its place.
    ASSERT_TRUE(std::dynamic_pointer_cast<LockedEpisodeButton>(state().episodeList[3]));
    // The layer's x with world 3 centred is kept, because the page is built again after the
    // purchase and must come back to the same place.
    const double x = state().ui->episodeLayer->getPos().x;
    tapKey(KEY_ENTER);
    EXPECT_EQ(dialogText(), "Do you want to unlock\nepisode 3 by 4000 coins?");
    confirmDialog();
    if (coins == 4000) {
      EXPECT_EQ(dialogText(), "") << "no dialog after a world is bought";
      stepN(150);  // the page lifts, is built again and drops
      ASSERT_TRUE(state().ui);
      EXPECT_TRUE(std::dynamic_pointer_cast<EpisodeButton>(state().episodeList[3]));
      EXPECT_EQ(state().ui->episodeLayer->getPos().x, x);
      EXPECT_EQ(state().ui->episodeLayer->getPos().y, 0);
      EXPECT_EQ(state().ui->episodeLayer->getCurrentEpisodeButtonIndex(), 3);
      EXPECT_EQ(focusedCard(), 3);
      EXPECT_EQ(UIStack::getTop(), MS_SELECT_EPISODE);
      EXPECT_EQ(effectsPlayed("UI_shop_transaction"), 1u);
    } else {
      EXPECT_EQ(dialogText(), "Not enough coins.\nYou can get more coins\nfrom the levels.");
      // Only this branch leaves a dialog open, so only here is there one to close.
      confirmDialog();
    }
    ASSERT_TRUE(savedRecord());
    EXPECT_EQ(getCoinCount(), coins == 4000 ? 0 : 3999);
    EXPECT_EQ(isEpisodeUnlocked(3), coins == 4000);
  }
}

TEST_F(SelectionTest, TheLastKeyOpensOneExtraLevelAndTheNextAsksForAKey) {
  prepareSave([] {
    introSeen();
    giveKeys(1);
  });
  startOnGrid();
  // The counter is read before and after the purchase, and goes from 1 to 0 without the grid being
  // opened again.
  EXPECT_EQ(state().ui->keyText2->getCaption(), "1");
  click(tileCentre(21));
  // Extra levels are numbered from 21 inside but shown from 1, so level 21 of world 1 reads EX 1-1
  // and its open tile shows 1.
  EXPECT_EQ(dialogText(), "Do you want to unlock\nlevel EX 1-1 by ONE key?");
  // The plate belongs to offers in coins, and an offer for a key must not show it.
  EXPECT_FALSE(openDialog()->coinPlate);
  confirmDialog();
  EXPECT_EQ(dialogText(), "Congratulations!\nLevel unlocked.");
  confirmDialog();
  EXPECT_FALSE(tile(21).isLocked());
  EXPECT_EQ(tile(21).levelText->getCaption(), "1");
  EXPECT_EQ(state().ui->keyText2->getCaption(), "0");
  click(tileCentre(22));
  // With no key left the refusal comes at once, without a question first, unlike the purchase with
  // coins.
  EXPECT_EQ(dialogText(), "You need a key at least.\nYou can get keys\nfrom game or store.");
  confirmDialog();
  EXPECT_TRUE(tile(22).isLocked());
  ASSERT_TRUE(savedRecord());
  EXPECT_EQ(getKeyCount(), 0);
  EXPECT_FALSE(isExtraLevelLocked(1, 21));
  EXPECT_TRUE(isExtraLevelLocked(1, 22));
}

// A cloud copy of the record as it stands after `change`, kept by the local cloud; the
// record in memory is put back as the file has it.
void keepCloudCopy(const std::function<void()>& change) {
  // The change is made in memory only so that it can be exported, and the reload at the end drops
  // it again. Without that the tiles would already count as open when the copy arrives, and the
  // tests would prove nothing about the merge.
  change();
  const Value copy = exportICloudSaveData();
  ASSERT_TRUE(copy.isText());
  ASSERT_TRUE(writeServiceFile(localCloudSave()->file(), copy.asText()));
  restoreSaveData();
}

// The changes touch each kind of lock: a coin level, an extra level and a world. The key is given
// and the lock asked about before the extra level is opened, in the order that unlockExtraLevel is
// used with elsewhere.
void cloudOpensLevelsAndAWorld() {
  unlockLevel(1, 16);
  giveKeys(1);
  isExtraLevelLocked(1, 22);
  unlockExtraLevel(1, 22);
  unlockEpisode(4);
}

TEST_F(SelectionTest, ACloudCopyOpensTilesInPlaceAndAnOpenedLevelCostsNothing) {
  prepareSave([] {
    introSeen();
    updateCoinCount(150);
  });
  startOnGrid();
  keepCloudCopy(cloudOpensLevelsAndAWorld);
  ASSERT_TRUE(tile(16).isLocked());
  // The address is compared later to show that the tile was changed and not replaced by a new one,
  // so anything that holds on to it stays valid.
  LevelButton* before = &tile(16);
  ASSERT_TRUE(localCloudSave()->deliverKeptCopy());
  EXPECT_EQ(&tile(16), before) << "changed in place";
  EXPECT_FALSE(tile(16).isLocked());
  EXPECT_EQ(tile(16).levelText->getCaption(), "16");
  EXPECT_EQ(tile(16).widgets.size(), 1u) << "its key is still to find";
  EXPECT_FALSE(tile(22).isLocked());
  EXPECT_EQ(tile(22).levelText->getCaption(), "2");
  EXPECT_TRUE(tile(17).isLocked());
  EXPECT_EQ(tile(17).levelText->getCaption(), "") << "a locked tile shows no number";
  // The 150 coins would pay for level 16, so an unchanged balance shows that the merge opened it
  // without charging.
  EXPECT_EQ(getCoinCount(), 150);
  // The level the copy opened starts without a purchase, and opening it again is free.
  unlockLevel(1, 16);
  EXPECT_EQ(getCoinCount(), 150);
  LogCapture log;
  click(tileCentre(16));
  // An open level starts on the click itself, while a locked one would have shown its offer here.
  EXPECT_EQ(dialogText(), "");
  EXPECT_TRUE(log.contains("Level selection: starts level 1-16"));
  EXPECT_EQ(getCoinCount(), 150);
}

TEST_F(SelectionTest, ACloudCopyOpensAWorldCardInPlaceAndTheKeysStillReachIt) {
  prepareSave(introSeen);
  startOnCarousel();
  keepCloudCopy(cloudOpensLevelsAndAWorld);
  // The position is copied because, unlike a level tile, the card is replaced by another object,
  // which has to take over the same place.
  const Vec2 at = state().episodeList[4]->getPos();
  ASSERT_TRUE(std::dynamic_pointer_cast<LockedEpisodeButton>(state().episodeList[4]));
  ASSERT_TRUE(localCloudSave()->deliverKeptCopy());
  auto card = std::dynamic_pointer_cast<EpisodeButton>(state().episodeList[4]);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->getPos(), at);
  // episodeList is indexed by the world's number and episodeButtons from 0, so world 4 is at 4 in
  // one and at 3 in the other. Both must hold the new card, or one of them would keep pointing to
  // the locked one.
  EXPECT_EQ(state().episodeButtons[3], state().episodeList[4]);
  EXPECT_EQ(focusedCard(), 1);
  // Three steps lead from world 1 over 2 and 3 to the new card, and the step back shows that the
  // focus can leave it again.
  for (int i = 0; i < 3; ++i) {
    tapKey(KEY_RIGHT);
    settle();
  }
  EXPECT_EQ(focusedCard(), 4);
  tapKey(KEY_LEFT);
  settle();
  EXPECT_EQ(focusedCard(), 3);
}

}  // namespace
}  // namespace quop::testing
