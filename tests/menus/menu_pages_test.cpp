// The screens the title opens in place (world and level selection, the shop) draw from the
// pages the title's batch holds: none is decoded while the player moves between them.
#include <set>
#include <string>

#include "tests/menus/selection_fixture.h"
#include "tests/menus/shop_fixture.h"
#include "tests/support/shown_pages.h"

namespace quop::testing {
namespace {

void expectShownPagesHeld() {
  const std::set<std::string> held = heldPages();
  const std::set<std::string> shown = shownPages();
  EXPECT_FALSE(shown.empty());
  for (const std::string& page : shown)
    EXPECT_TRUE(held.contains(page)) << page << " is shown but not held";
}

using MenuPagesSelectionTest = SelectionTest;
using MenuPagesShopTest = ShopTest;

TEST_F(MenuPagesSelectionTest, WorldAndLevelSelectionShowOnlyHeldPages) {
  introsSeen();
  startOnCarousel();
  {
    SCOPED_TRACE("world selection");
    expectShownPagesHeld();
  }
  tapKey(KEY_ENTER);
  settle();
  SCOPED_TRACE("level grid");
  expectShownPagesHeld();
}

TEST_F(MenuPagesShopTest, TheShopShowsOnlyHeldPages) {
  startWithCoins(100000);
  openShop();
  expectShownPagesHeld();
}

}  // namespace
}  // namespace quop::testing
