// The shop's keys: the focus over the grid and the tab row on each tab's shape, confirm,
// back, and the key state a new opening starts from.
#include <gtest/gtest.h>

#include <string>

#include "core/display.h"
#include "tests/menus/shop_fixture.h"

namespace quop::testing {
namespace {

using shop::shopState;

// Capitals stand for the keyboard and small letters for the pad, and a letter that is not listed
// gives the back key.
int keyOf(char k) {
  switch (k) {
    case 'R':
      return KEY_RIGHT;
    case 'L':
      return KEY_LEFT;
    case 'U':
      return KEY_UP;
    case 'D':
      return KEY_DOWN;
    case 'O':
      return KEY_ENTER;
    case 'o':
      return OUYA_KEY_O;
    case 'r':
      return OUYA_KEY_RIGHT;
    default:
      return KEY_BACKSPACE;
  }
}

// Where the focus is: "cell N" or "tabs N (coin|shop lit)", with the shown tab.
std::string focus() {
  // currIndex counts cells from 1 and menuList from 0, hence the -1 below. In the tab row
  // currIndex keeps the cell that the focus came from, which decides the column it returns to.
  const shop::ShopState& st = shopState();
  const shop::ShopUI& s = *st.shopUI;
  std::string where;
  if (st.currentArea == shop::SHOP_AREA_TABS) {
    where = "tabs " + std::to_string(st.currIndex);
    // The lit frame is on the tab that confirm would switch to, not on the one shown, so "coin lit
    // / shop tab" is the normal state. Both or neither lit gives "?lit".
    const bool coin = s.coinTabSurrounder->node()->enabled();
    const bool shopLit = s.shopTabSurrounder->node()->enabled();
    where += coin && !shopLit ? " coin lit" : shopLit && !coin ? " shop lit" : " ?lit";
  } else {
    where = "cell " + std::to_string(st.currIndex);
    // These suffixes turn up only when the parts of the state disagree. An expected text without
    // them therefore also checks that no tab frame is lit, that the cell is framed and that it is
    // the selected one.
    if (s.coinTabSurrounder->node()->enabled() || s.shopTabSurrounder->node()->enabled())
      where += " with a lit frame";
    if (!st.menuList[st.currIndex - 1]->frame->node()->enabled()) where += " unframed";
    if (shop::ItemContainer::currentSelected() != st.menuList[st.currIndex - 1]->getItem())
      where += " not the selection";
  }
  return where + (st.tabIndex == SHOPTABINDEX ? " / shop tab" : " / coins tab");
}

TEST_F(ShopTest, TheArrowsWalkTheFilledCellsAndTheTabRow) {
  struct Case {
    const char* name;
    Edition edition;
    bool shopTab;
    int from;
    const char* keys;
    const char* expected;
  };
  // The grid is three cells wide. The standard shop tab fills eight, so cell 9 is empty: down from
  // 6 goes to the tabs, and up through the tabs from 3 ends on 6, while from 1 it ends on 7. The
  // coins tab has one filled cell in the standard edition and two in the desktop store edition.
  const Case cases[] = {
      {"full row right cycles", Edition::Standard, true, 1, "RRR", "cell 1 / shop tab"},
      {"full row left", Edition::Standard, true, 1, "L", "cell 3 / shop tab"},
      {"row of two right wraps", Edition::Standard, true, 8, "R", "cell 7 / shop tab"},
      {"row of two left wraps", Edition::Standard, true, 7, "L", "cell 8 / shop tab"},
      {"down into an empty cell enters the tabs", Edition::Standard, true, 6, "D",
       "tabs 6 coin lit / shop tab"},
      {"down from the middle row", Edition::Standard, true, 5, "D", "cell 8 / shop tab"},
      {"down from the bottom row", Edition::Standard, true, 7, "D", "tabs 7 coin lit / shop tab"},
      {"up from the top row", Edition::Standard, true, 2, "U", "tabs 2 coin lit / shop tab"},
      {"up, up from 3: the bottom row is empty there", Edition::Standard, true, 3, "UU",
       "cell 6 / shop tab"},
      {"up, up from 1: the bottom row", Edition::Standard, true, 1, "UU", "cell 7 / shop tab"},
      {"down, down from 6: the top of its column", Edition::Standard, true, 6, "DD",
       "cell 3 / shop tab"},
      {"up from a lower row", Edition::Standard, true, 8, "U", "cell 5 / shop tab"},
      {"left and right do nothing in the tabs", Edition::Standard, true, 2, "ULR",
       "tabs 2 coin lit / shop tab"},
      {"standard coins: right stays", Edition::Standard, false, 1, "RL", "cell 1 / coins tab"},
      {"standard coins: up enters the tabs", Edition::Standard, false, 1, "U",
       "tabs 1 shop lit / coins tab"},
      {"standard coins: up and back", Edition::Standard, false, 1, "UU", "cell 1 / coins tab"},
      {"standard coins: down and back", Edition::Standard, false, 1, "DD", "cell 1 / coins tab"},
      {"desktop coins: right from 2", Edition::DesktopStore, false, 2, "R", "cell 1 / coins tab"},
      {"desktop coins: left from 1", Edition::DesktopStore, false, 1, "L", "cell 2 / coins tab"},
      {"desktop coins: down from 2", Edition::DesktopStore, false, 2, "D",
       "tabs 2 shop lit / coins tab"},
      {"desktop coins: up, up from 2", Edition::DesktopStore, false, 2, "UU", "cell 2 / coins tab"},
      {"pad keys", Edition::DesktopStore, false, 1, "r", "cell 2 / coins tab"},
      {"confirm in the tabs switches to the shop tab on costume 0", Edition::Standard, false, 1,
       "UO", "cell 1 / shop tab"},
      {"and back to the coins tab", Edition::Standard, true, 5, "DDO", "cell 1 / coins tab"},
  };
  Edition started = Edition::Standard;
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neighbouring cases of the same edition share one running shop, and only a change of edition
    // starts the game again.
    if (first || c.edition != started) {
      freshEngine();
      setEdition(c.edition);
      startGame();
      openShop();
      started = c.edition;
      first = false;
    }
    // As the shop is shared, the state left by the last case has to be undone: first the tab, then
    // the tab row, and the cell last, because pressing a tab moves the selection to cell 1.
    c.shopTab ? ui().shopTab->press() : ui().coinsTab->press();
    shop::leaveTabArea();
    choose(c.from);
    for (const char* k = c.keys; *k; ++k) tapKey(keyOf(*k));
    EXPECT_EQ(focus(), c.expected);
    // No case may close the shop by accident.
    EXPECT_EQ(UIStack::getTop(), MS_SHOP);
  }
}

TEST_F(ShopTest, BackFromTheTabsClosesAndLeavesTheKeysOnCellOne) {
  startGame();
  openShop();
  ui().shopTab->press();
  choose(5);
  tapKey(KEY_DOWN);
  tapKey(KEY_DOWN);
  tapKey(KEY_DOWN);  // the tab row
  tapKey(KEY_BACKSPACE);
  // The state is checked straight after the key and before the page has left, so it is the back
  // key itself that resets the focus, not the end of the animation.
  EXPECT_EQ(shopState().currIndex, 1);
  EXPECT_EQ(shopState().currentArea, shop::SHOP_AREA_CONTAINERS);
  EXPECT_FALSE(ui().coinTabSurrounder->node()->enabled());
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_TITLE);
}

TEST_F(ShopTest, EachOpeningPutsTheKeyFocusBackInTheGrid) {
  // Closed by pointer while the focus was in the tab row.
  startWithCoins(1000);
  openShop();
  tapKey(KEY_UP);
  // The test means nothing unless the focus really was in the tab row when the shop closed.
  ASSERT_EQ(shopState().currentArea, shop::SHOP_AREA_TABS);
  ui().backButton->press();
  settle();
  openShop();
  EXPECT_EQ(focus(), "cell 1 / coins tab");
  // Confirm now acts on the selected row (the soundtrack link's dialog), not on the tabs.
  const size_t depth = keyHandlerDepth();
  tapKey(KEY_ENTER);
  EXPECT_EQ(keyHandlerDepth(), depth + 1);
  // Confirm in the tab row would have switched to the shop tab, so an unchanged tab shows that the
  // key went to the cell.
  EXPECT_EQ(shopState().tabIndex, COINTABINDEX);
}

TEST_F(ShopTest, KeysActOnReleaseOnTheTitleAndNotUnderADialog) {
  // This edition has two cells on the coins tab, so the right arrow has somewhere to go and the
  // key can be bought from there.
  setEdition(Edition::DesktopStore);
  startWithCoins(600);
  openShop();
  key(EventType::KeyDown, KEY_RIGHT);
  EXPECT_EQ(shopState().currIndex, 1);  // a press does nothing
  // The shop is still open here and only the game state differs, which alone must stop it from
  // taking the key.
  setGameState(GS_GAMING);
  tapKey(KEY_RIGHT);
  EXPECT_EQ(shopState().currIndex, 1);
  setGameState(GS_MAINTITLE);
  tapKey(KEY_RIGHT);
  ASSERT_EQ(shopState().currIndex, 2);  // the key, 500
  tapKey(KEY_ENTER);                    // its dialog
  stepN(20);
  tapKey(KEY_UP);  // the dialog's: the shop sees nothing
  // On a tab with a single row, up would have moved the focus into the tab row, so staying in the
  // grid shows that the dialog kept the key.
  EXPECT_EQ(shopState().currentArea, shop::SHOP_AREA_CONTAINERS);
  tapKey(KEY_LEFT);
  tapKey(KEY_ENTER);  // YES
  stepN(2);
  EXPECT_EQ(getKeyCount(), 1);
  // 600 coins less the 500 for the key leaves 100, so the purchase was made once.
  EXPECT_EQ(getCoinCount(), 100);
}

TEST_F(ShopTest, ConfirmOnTheWornCostumeDoesNothing) {
  startGame();
  openShop();
  // The press selects the first cell, costume 0, which a new game already wears.
  ui().shopTab->press();
  ASSERT_EQ(actionButton(), "equip-disabled");
  const size_t depth = keyHandlerDepth();
  // The records are cleared after the tab press, so that only sounds made by the confirm key
  // count.
  audio().clearRecords();
  tapKey(KEY_ENTER);
  EXPECT_EQ(effectsPlayed("UI_shop_equip"), 0u);
  EXPECT_EQ(keyHandlerDepth(), depth);
}

TEST_F(ShopTest, EnterShopOpensTheShopByItsEntranceEnabledOrNot) {
  startGame();
  settle();
  // The button is disabled first to show that enterShop gets in regardless, where a player's click
  // would depend on it.
  shopState().shopButton->enable(false);
  audio().clearRecords();
  shop::enterShop();
  EXPECT_EQ(effectsPlayed("UI_click"), 1u);
  // The shop is on top of the stack at once, while its page reaches its resting place only after
  // the drop-in has settled.
  EXPECT_EQ(UIStack::getTop(), MS_SHOP);
  settle();
  EXPECT_EQ(ui().getPos(), UDIM(0, 0));
}

}  // namespace
}  // namespace quop::testing
