// The shop against the real save record: opening and closing from the title, the card and
// buttons for every kind of row, unlocking, buying and equipping, and the dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/display.h"
#include "core/music_manager.h"
#include "engine/gfx/sprite.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "persist/generic_item.h"
#include "tests/menus/shop_fixture.h"
#include "ui/coin_plate.h"
#include "ui/labels.h"

namespace quop::testing {
namespace {

using shop::shopState;

// Reads the file anew at each call, so a check sees the events written up to that moment. A file
// that can't be opened gives an empty text, in which a search finds nothing.
std::string analyticsText() {
  std::ifstream in(analytics().file());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ShopTest, TheTitlesEntranceOpensTheCoinsTabAndBackClosesIt) {
  startGame();
  settle();
  // Both depths are taken once the title has settled, so they are the resting values that closing
  // the shop has to restore.
  const size_t keysBefore = keyHandlerDepth();
  const size_t stackBefore = UIStack::depth();
  ASSERT_TRUE(shop::shopUI());
  EXPECT_EQ(ui().getPos(), UDIM(0, -1));  // closed: waiting above the screen
  EXPECT_FALSE(ui().buyButton->isEnabled());
  openShop();
  EXPECT_EQ(UIStack::getTop(), MS_SHOP);
  EXPECT_EQ(ui().getPos(), UDIM(0, 0));
  EXPECT_EQ(keyHandlerDepth(), keysBefore + 0);  // the title's handler went, the shop's came
  EXPECT_EQ(shopState().tabIndex, COINTABINDEX);
  EXPECT_TRUE(shown(*ui().coinsBG));
  EXPECT_FALSE(shown(*ui().shopBG));
  // The soundtrack link selected in cell 1, its disc and overlay there, the rest empty.
  EXPECT_EQ(shop::ItemContainer::currentSelected()->getCategory(), ITEM_MUSIC);
  EXPECT_TRUE(shown(*cell(1).frame));
  ASSERT_TRUE(cell(1).animeOst);
  EXPECT_TRUE(shown(*cell(1).animeOst));
  for (int n = 2; n <= 9; ++n) EXPECT_FALSE(cell(n).getItem()) << n;
  EXPECT_EQ(actionButton(), "buy");
  EXPECT_EQ(ui().priceText->getCaption(), "");  // no price for the link in this edition
  EXPECT_FALSE(shown(*ui().priceCoinIcon));
  EXPECT_EQ(ui().coinPlate->getPos().y, 0);
  EXPECT_FALSE(shopState().shopButton->isEnabled());

  ui().backButton->press();
  // Closing is a move, not a jump: the positions, the stack and the key handlers are compared only
  // after it has run out.
  settle();
  EXPECT_EQ(UIStack::depth(), stackBefore);
  EXPECT_EQ(UIStack::getTop(), MS_TITLE);
  EXPECT_EQ(ui().getPos(), UDIM(0, -1));
  EXPECT_LT(ui().coinPlate->getPos().y + ui().coinPlate->getRect().y, 0.5);  // wholly above
  EXPECT_TRUE(shopState().shopButton->isEnabled());
  EXPECT_FALSE(ui().buyButton->isEnabled());
  EXPECT_EQ(keyHandlerDepth(), keysBefore);
  EXPECT_TRUE(titleUI().keyHandler);  // the title has its keys again
}

// The cases share one game and build on each other, so their order matters. Costume 2 is checked
// unowned first, obtained by the third case and still owned in the fourth; the key is checked with
// none held before one is obtained.
TEST_F(ShopTest, TheCardAndButtonFollowOwnershipKindAndWhatIsWorn) {
  struct Case {
    const char* name;
    int cell;  // of the standard English shop tab
    // For owned, true obtains the row if it is missing, while false takes nothing away. An unowned
    // case therefore has to stand before the case that obtains the same row.
    bool owned, worn;
    const char* button;
    const char* price;
  };
  const Case cases[] = {
      {"costume 0, worn", 1, true, true, "equip-disabled", "      x 0"},
      {"costume 2, not owned", 2, false, false, "unlock", "      x 20"},
      {"costume 2, owned", 2, true, false, "equip", "      x 20"},
      {"costume 2, owned and worn", 2, true, true, "equip-disabled", "      x 20"},
      {"costume 4, owned from the start: no price", 7, true, false, "equip", ""},
      {"the key, none held", 8, false, false, "buy", "      x 500"},
      {"the key, some held", 8, true, false, "buy", "      x 500"},
  };
  startGame();
  openShop();
  ui().shopTab->press();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GenericItemPtr row = cell(c.cell).getItem();
    ASSERT_TRUE(row);
    if (c.owned && !hasItem(*row)) obtainItemWithoutMoney(row->clone());
    // A case that isn't worn puts costume 0 back on, which undoes what an earlier case wore. This
    // comes before the cell is chosen, so the button is read with the right costume on.
    useItem(*GenericItem::create(ITEM_SUIT, c.worn ? row->getId() : 0, TYPE_EQUIPMENT));
    choose(c.cell);
    EXPECT_EQ(actionButton(), c.button);
    EXPECT_EQ(actionButtonsShown(), 1);
    EXPECT_EQ(ui().priceText->getCaption(), c.price);
    // The coin goes with the caption, not with the amount: costume 0 shows "x 0" and keeps its
    // coin, while costume 4 has an empty caption and no coin.
    EXPECT_EQ(shown(*ui().priceCoinIcon), std::string(c.price) != "");
    EXPECT_EQ(ui().cardText->getCaption(), row->getDescription());
    EXPECT_EQ(ui().cardPic->descFilename(), "UI/shop/" + row->getCardFilename());
    shop::refreshUI(row);
  }
}

TEST_F(ShopTest, TheBombOfTheDesktopEditionIsBoughtOnceAndShowsItsPrice) {
  setEdition(Edition::DesktopStore);
  // Enough for two bombs at 5000. After the first sale 7000 remain, so when Confirm later changes
  // nothing, the reason is that the bomb is owned and not that coins are short.
  startWithCoins(12000);
  openShop();
  EXPECT_EQ(shop::ItemContainer::currentSelected()->getCategory(), ITEM_BOMB);
  EXPECT_EQ(ui().priceText->getCaption(), "      x 5000");
  EXPECT_EQ(actionButton(), "buy");
  const size_t shopKeys = keyHandlerDepth();
  ui().buyButton->press();
  answerYes();
  EXPECT_EQ(getCoinCount(), 7000);
  EXPECT_TRUE(hasBombItem());
  EXPECT_EQ(actionButton(), "buy-disabled");
  EXPECT_NE(analyticsText().find("Buy_Costume_Success_Shop\t300\t1"), std::string::npos);
  // Confirm on the owned bomb does nothing.
  tapKey(KEY_ENTER);
  // Gives a dialog time to come up before the handlers are counted; an open one would make the
  // depth one more than the shop's own.
  stepN(30);
  EXPECT_EQ(keyHandlerDepth(), shopKeys) << "no dialog";
  EXPECT_EQ(savedCoinsAndCostume().first, 7000);
}

TEST_F(ShopTest, AnUnlockWithExactlyThePriceLeavesNothingAndOffersTheEquip) {
  // Exactly the price, the lowest balance that still buys. The other side of the limit, 1499, is a
  // case of the short balance test.
  startWithCoins(1500);
  openShop();
  ui().shopTab->press();
  // Cell numbers are not costume numbers: cell 3 holds costume 1, while cell 2 holds costume 2.
  // The check stops the test here if the layout changes, before a wrong row is bought.
  ASSERT_EQ(cell(3).getItem()->getId(), 1);  // costume 1, 1500 coins
  EXPECT_TRUE(shown(*cell(3).lock));
  choose(3);
  EXPECT_EQ(actionButton(), "unlock");
  ui().unlockButton->press();
  answerYes();
  EXPECT_EQ(getCoinCount(), 0);
  // The cell isn't chosen again after YES, so the sale itself has to redraw the lock, the button
  // and the coin plate.
  EXPECT_FALSE(shown(*cell(3).lock));
  EXPECT_EQ(actionButton(), "equip");
  EXPECT_EQ(ui().coinPlate->label->getCaption(), " x 0");
  // Equipping asks no question: the press takes effect at once, with no answer to give.
  ui().equipButton->press();
  EXPECT_EQ(actionButton(), "equip-disabled");
  EXPECT_EQ(getCurrentCostumeFolder(), "data/gfx/hero_1/");
  // The save file holds the sale and the costume.
  EXPECT_EQ(savedCoinsAndCostume(), std::make_pair(int64_t{0}, 1));
  EXPECT_TRUE(hasItemById(ITEM_SUIT, 1));
}

TEST_F(ShopTest, TheKeyIsBoughtAgainAndAgain) {
  // Three keys at 500 leave 100: the balance goes 1600, 1100, 600, 100.
  startWithCoins(1600);
  openShop();
  ui().shopTab->press();
  ASSERT_EQ(cell(8).getItem()->getCategory(), ITEM_KEY);
  choose(8);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    ui().buyButton->press();
    answerYes();
    EXPECT_EQ(getCoinCount(), 1600 - 500 * i);
    EXPECT_EQ(getKeyCount(), i);
    // A key can be held many times, so the button stays usable, where the bomb's turns to
    // "buy-disabled" after one sale.
    EXPECT_EQ(actionButton(), "buy");
  }
  EXPECT_EQ(savedCoinsAndCostume().first, 100);
  EXPECT_EQ(getKeyCount(), 3);
}

TEST_F(ShopTest, AShortBalanceChangesNothingAndSaysSo) {
  struct Case {
    const char* name;
    int cell;
    bool viaUnlock;
    int64_t coins;
  };
  const Case cases[] = {{"costume 1 at 1499", 3, true, 1499},
                        {"the key at 499", 8, false, 499},
                        {"costume 2 at 0", 2, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own balance and an empty record, so nothing carries over from the case
    // before.
    freshEngine();
    startWithCoins(c.coins);
    openShop();
    ui().shopTab->press();
    choose(c.cell);
    // Taken after the shop is open and the cell chosen, so only a write caused by the refused sale
    // would change it. The refusal must not even rewrite the file with the same contents.
    const auto savedBefore = std::filesystem::last_write_time(saveFilePath());
    const size_t shopKeys = keyHandlerDepth();
    (c.viaUnlock ? ui().unlockButton : ui().buyButton)->press();
    // The question comes first even when the coins are too few; the balance is judged only after
    // YES.
    answerYes();
    // The not-enough-coins dialog is up over the shop.
    EXPECT_EQ(keyHandlerDepth(), shopKeys + 1);
    answerNo();  // its only button
    EXPECT_EQ(keyHandlerDepth(), shopKeys);
    EXPECT_EQ(getCoinCount(), c.coins);
    // The key is left out here and covered by the key count that follows.
    EXPECT_FALSE(hasItem(*cell(c.cell).getItem()) && c.cell != 8);
    EXPECT_EQ(getKeyCount(), 0);
    EXPECT_EQ(std::filesystem::last_write_time(saveFilePath()), savedBefore);
    EXPECT_EQ(actionButton(), c.viaUnlock ? "unlock" : "buy");
    if (!c.viaUnlock) {
      EXPECT_NE(analyticsText().find("Buy_Costume_Nocoins_Shop\t400\t1"), std::string::npos);
    }
  }
}

TEST_F(ShopTest, FreeDesktopCostumesUnlockForNothingAfterYes) {
  setEdition(Edition::Distributor);
  // With no coins at all, an unlock that charged anything would be refused.
  startWithCoins(0);
  openShop();
  ui().shopTab->press();
  for (int n : {7, 8}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(shown(*cell(n).lock));
    choose(n);
    ui().unlockButton->press();
    answerNo();  // NO changes nothing
    EXPECT_TRUE(shown(*cell(n).lock));
    ui().unlockButton->press();
    answerYes();
    EXPECT_FALSE(shown(*cell(n).lock));
    EXPECT_EQ(actionButton(), "equip");
  }
  EXPECT_EQ(getCoinCount(), 0);
}

TEST_F(ShopTest, AnEmptyCellAndButtonsWithoutASelectionChangeNothing) {
  startGame();
  openShop();
  const GenericItemPtr before = shop::ItemContainer::currentSelected();
  // A press and release on the empty cell 2 of the coins tab.
  click(cell(2).node()->localToWorld({0, 0}));
  EXPECT_EQ(shop::ItemContainer::currentSelected(), before);
  EXPECT_TRUE(shown(*cell(1).frame));
  EXPECT_FALSE(shown(*cell(2).frame));
  // Clears the shop's own selection through the returned reference. The three buttons are then
  // pressed directly, whether shown or not, and each has to cope with having no row.
  shop::ItemContainer::currentSelected().reset();
  const size_t depth = keyHandlerDepth();
  ui().unlockButton->press();
  ui().equipButton->press();
  ui().buyButton->press();
  EXPECT_EQ(keyHandlerDepth(), depth);  // no dialog
}

TEST_F(ShopTest, ACellChosenDuringTheDropIsSelectedAndTheLandingSelectsCellOneAgain) {
  // In this edition the coins tab has the bomb in cell 1 and the key in cell 2. In the default one
  // cell 2 is empty, and a click there would select nothing.
  setEdition(Edition::DesktopStore);
  startGame();
  // The button is pressed directly because openShop() returns with the shop already landed, and
  // this test needs it still on its way down.
  shopState().shopButton->press();
  stepN(10);
  click(cell(2).node()->localToWorld({0, 0}));
  EXPECT_EQ(shop::ItemContainer::currentSelected()->getCategory(), ITEM_KEY);
  EXPECT_FALSE(ui().buyButton->isEnabled());  // the buttons wait for the landing
  settle();
  EXPECT_EQ(shop::ItemContainer::currentSelected()->getCategory(), ITEM_BOMB);
  EXPECT_TRUE(ui().buyButton->isEnabled());
}

TEST_F(ShopTest, TheOverrideCellCountsForOneOpeningAndTheShopIndexForTheShopTab) {
  setEdition(Edition::DesktopStore);
  startGame();
  // A reference to the shared settings: what is set here reaches the shop, and the later checks
  // read what the shop wrote back.
  ShopOverrides& o = shopOverrides();
  o.overrideCoinsTab = false;
  o.overrideCoinsIndex = 2;  // ignored while the flag is off
  openShop();
  EXPECT_EQ(shopState().currIndex, 1);
  ui().backButton->press();
  settle();
  o.overrideCoinsTab = true;
  openShop();
  EXPECT_EQ(shopState().currIndex, 2);
  EXPECT_FALSE(o.overrideCoinsTab);
  ui().backButton->press();
  settle();
  openShop();
  EXPECT_EQ(shopState().currIndex, 1);
  // Read when the shop tab is pressed: 5 selects the row with id 5, at index 6. It lasts until the
  // shop is destroyed, which sets it back to 0.
  o.overrideShopIndex = 5;
  ui().shopTab->press();
  EXPECT_EQ(shop::ItemContainer::currentSelected()->getId(), 5);
  EXPECT_EQ(shopState().currIndex, 6);
  shop::destroyShopUI();
  EXPECT_EQ(o.overrideShopIndex, 0);
}

TEST_F(ShopTest, TheResultsAndPauseRoadOpensTheShopOverTheTitle) {
  startGame();
  settle();
  const size_t keys = keyHandlerDepth();
  // Set before the return, so the title's entry opens the shop by itself, with no button pressed.
  UIStack::setOverrideOnTitleState(MS_SHOP);
  ASSERT_TRUE(returnToTitle());
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_SHOP);
  EXPECT_EQ(ui().getPos(), UDIM(0, 0));
  EXPECT_EQ(keyHandlerDepth(), keys);
  ui().backButton->press();
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_TITLE);
  EXPECT_EQ(keyHandlerDepth(), keys);
  EXPECT_TRUE(titleUI().keyHandler);
}

TEST_F(ShopTest, ATitleExitTakesTheWholeShopAlong) {
  startGame();
  openShop();  // the soundtrack cell gets its disc and overlay on the first opening
  ui().backButton->press();
  settle();
  const size_t widgets = UIManager::registeredCount();
  const size_t nodes = hudNodes();
  const size_t keys = keyHandlerDepth();
  // Several rounds make a leak add up: one widget left behind by each exit would put the count
  // three above the start.
  for (int i = 0; i < 3; ++i) {
    UIStack::setOverrideOnTitleState(MS_SHOP);  // the results screen's SHOP
    ASSERT_TRUE(returnToTitle());
    settle();
    EXPECT_EQ(UIStack::getTop(), MS_SHOP);
    EXPECT_EQ(keyHandlerDepth(), keys) << "the shop's handler instead of the title's";
    ui().backButton->press();
    settle();
  }
  EXPECT_EQ(UIManager::registeredCount(), widgets);
  EXPECT_EQ(hudNodes(), nodes);
  EXPECT_EQ(keyHandlerDepth(), keys);
  // Taken down while open: its key handler goes with it.
  openShop();
  // Destroying the shop removes its handler without giving the title's back, so the depth drops by
  // one. Closing with the back button swaps the two and keeps it level.
  const size_t open = keyHandlerDepth();
  shop::destroyShopUI();
  EXPECT_EQ(keyHandlerDepth(), open - 1);
  EXPECT_FALSE(shop::shopUI());
  EXPECT_FALSE(MusicManager::previewNode());
}

}  // namespace
}  // namespace quop::testing
