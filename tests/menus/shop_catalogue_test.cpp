// The shop's rows per edition and language, and the ownership rules the rows rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constants.h"
#include "core/display.h"
#include "engine/engine.h"
#include "engine/services/device.h"
#include "menus/shop_catalogue.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/save_data.h"
#include "tests/support/engine_fixture.h"

namespace quop::testing {
namespace {

class ShopCatalogueTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The returned path is dropped, as the call is made for its effect.
    documents();
  }
};

// "category-id type price" per row, in cell order.
std::vector<std::string> rowsOf(const std::vector<GenericItemPtr>& rows) {
  // The cast gives the price one plain spelling, such as 1500, so that a row can be compared as
  // text.
  std::vector<std::string> out;
  for (const GenericItemPtr& r : rows)
    out.push_back(std::to_string(r->getCategory()) + "-" + std::to_string(r->getId()) + " " +
                  std::to_string(r->getType()) + " " +
                  std::to_string(static_cast<int>(r->getPrice())));
  return out;
}

// In these lists 200 is the category of costumes and 400 that of keys, so "200-1 1 1500" is
// costume 1 of type 1 at 1500 coins. The ids are out of order on purpose, since the order is that
// of the cells.
const std::vector<std::string> kStandardEnglish = {"200-0 1 0",    "200-2 1 20",   "200-1 1 1500",
                                                   "200-3 1 3000", "200-7 1 6000", "200-5 1 12000",
                                                   "200-4 1 0",    "400-1 2 500"};
// This is the English list with costume 6 put in after costume 7, which makes nine rows.
const std::vector<std::string> kStandardChinese = {"200-0 1 0",     "200-2 1 20",   "200-1 1 1500",
                                                   "200-3 1 3000",  "200-7 1 6000", "200-6 1 6000",
                                                   "200-5 1 12000", "200-4 1 0",    "400-1 2 500"};
// Against the standard list, costume 4 costs 6000 here while 6 and 7 cost nothing, and the key is
// missing because it is sold on the coins tab.
const std::vector<std::string> kDesktop = {"200-0 1 0",    "200-2 1 20",   "200-1 1 1500",
                                           "200-3 1 3000", "200-4 1 6000", "200-5 1 12000",
                                           "200-7 1 0",    "200-6 1 0"};
const std::vector<std::string> kStandardCoins = {"600-1 7 0"};
const std::vector<std::string> kDesktopCoins = {"300-1 3 5000", "400-1 2 500"};

TEST_F(ShopCatalogueTest, TheRowsFollowTheEditionAndTheLanguage) {
  struct Case {
    const char* name;
    bool distributor, store, android;
    const char* language;
    // The cases refer to the lists above instead of copying them, which is fine as those live as
    // long as the program.
    const std::vector<std::string>& shop;
    const std::vector<std::string>& coins;
    bool chinese;
  };
  // Two things vary separately, the rows and the language of the texts. Chinese needs zh-Hans or
  // zh-Hant, so plain zh falls back to English, and so do Android and the distributor edition. The
  // store desktop edition keeps the same rows in both languages and changes only the texts.
  const Case cases[] = {
      {"standard English", false, false, false, "en", kStandardEnglish, kStandardCoins, false},
      {"standard French (no texts of its own)", false, false, false, "fr", kStandardEnglish,
       kStandardCoins, false},
      {"standard plain zh", false, false, false, "zh", kStandardEnglish, kStandardCoins, false},
      {"standard zh-Hans", false, false, false, "zh-Hans", kStandardChinese, kStandardCoins, true},
      {"standard zh-Hant", false, false, false, "zh-Hant", kStandardChinese, kStandardCoins, true},
      {"Android zh-Hans: English", false, false, true, "zh-Hans", kStandardEnglish, kStandardCoins,
       false},
      {"store desktop English", false, true, false, "en", kDesktop, kDesktopCoins, false},
      {"store desktop zh-Hans", false, true, false, "zh-Hans", kDesktop, kDesktopCoins, true},
      {"distributor English", true, false, false, "en", kDesktop, kDesktopCoins, false},
      {"distributor zh-Hans: always English", true, false, false, "zh-Hans", kDesktop,
       kDesktopCoins, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order counts: the reset clears the previous case, initDisplayConstants follows the
    // device settings it works from, and the catalogue is built last because its rows stay as they
    // are until the next build.
    resetEngine();
    device().set("language", c.language);
    device().set("android", c.android ? "1" : "0");
    initDisplayConstants();
    persistSwitches().distributorEdition = c.distributor;
    persistSwitches().desktopStoreEdition = c.store;
    buildShopCatalogue();
    EXPECT_EQ(rowsOf(shopItemList()), c.shop);
    EXPECT_EQ(rowsOf(coinItemList()), c.coins);
    EXPECT_LE(shopItemList().size(), 9u);
    EXPECT_EQ(shopUsesChinese(), c.chinese);
    for (const GenericItemPtr& r : shopItemList())
      if (r->getCategory() == ITEM_SUIT) {
        // The text is looked up by the costume's id and not by its row. The second row, for
        // example, is costume 2 and the third is costume 1.
        EXPECT_EQ(r->getDescription(), SUITDATA()[r->getId()].description);
      }
    // The key moves between the tabs: it is the second row of the coins tab in the two desktop
    // editions and the last row of the shop tab in the standard one.
    const GenericItemPtr& key =
        c.store || c.distributor ? coinItemList()[1] : shopItemList().back();
    EXPECT_EQ(key->getDescription(), c.chinese ? KEY_DESCRIPTION_ZH : KEY_DESCRIPTION);
    // The first row of the coins tab is the bomb in the desktop editions and the soundtrack in the
    // standard one.
    const GenericItemPtr& first = coinItemList()[0];
    if (c.store || c.distributor) {
      EXPECT_EQ(first->getDescription(), c.chinese ? BOMB_DESCRIPTION_ZH : BOMB_DESCRIPTION);
    } else {
      EXPECT_EQ(first->getDescription(), c.chinese ? MUSIC_DESCRIPTION_ZH : MUSIC_DESCRIPTION);
    }
  }
}

TEST_F(ShopCatalogueTest, ALaterLanguageChangeWaitsForTheNextBuild) {
  buildShopCatalogue();
  // A pointer of its own is kept here, so that the later comparison is about the same object and
  // not about equal contents.
  const GenericItemPtr before = getShopItem(1);
  device().set("language", "zh-Hans");
  initDisplayConstants();
  EXPECT_EQ(getShopItem(1), before);  // the same shared row
  // Eight rows is the English list, although the language is already Chinese. The ninth comes with
  // the next build.
  EXPECT_EQ(shopItemList().size(), 8u);
  buildShopCatalogue();
  EXPECT_EQ(shopItemList().size(), 9u);
  // Cells count from 1, so with nine rows both 0 and 10 are outside and give null.
  EXPECT_FALSE(getShopItem(10));
  EXPECT_FALSE(getShopItem(0));
}

TEST_F(ShopCatalogueTest, OwnershipFromTheFirstStartByEdition) {
  // A fresh save: costume 0 always; costume 4 and the bomb only in the standard edition;
  // costumes 6 and 7 of the desktop editions are free but locked.
  for (bool desktop : {false, true}) {
    SCOPED_TRACE(desktop ? "desktop" : "standard");
    resetEngine();
    // The folder is set again after the reset and before the save is restored, which needs it to
    // find the file.
    device().set("documents", documents().string());
    persistSwitches().desktopStoreEdition = desktop;
    restoreSaveData();
    buildShopCatalogue();
    EXPECT_TRUE(hasItemById(ITEM_SUIT, 0));
    // The same costume is free in the standard list and costs 6000 in the desktop one, so it must
    // not be given away there.
    EXPECT_EQ(hasItemById(ITEM_SUIT, 4), !desktop);
    EXPECT_EQ(hasBombItem(), !desktop);
    // A price of 0 in the desktop rows is not ownership. A fresh save must still report these two
    // as missing, or the shop would offer them for wearing.
    EXPECT_FALSE(hasItemById(ITEM_SUIT, 6));
    EXPECT_FALSE(hasItemById(ITEM_SUIT, 7));
  }
}

TEST_F(ShopCatalogueTest, TheSoundtrackSettingsAreEmptyUntilSet) {
  EXPECT_EQ(BRK_OST_URL(), "");
  EXPECT_EQ(INGAMEOSTIDENTIFIER(), "");
  // Both settings are looked up when asked for, so the values set next are seen without a reset or
  // a new build.
  device().set("BRK_OST_URL", "https://shop.example/ost");
  device().set("INGAMEOSTIDENTIFIER", "123456");
  EXPECT_EQ(BRK_OST_URL(), "https://shop.example/ost");
  EXPECT_EQ(INGAMEOSTIDENTIFIER(), "123456");
}

}  // namespace
}  // namespace quop::testing
