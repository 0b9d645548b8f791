// The shop's tests: the real game started to its title (the shop built by the title's entry),
// with helpers to open the shop, answer its dialogs and read its cells.
#pragma once

#include <string>
#include <vector>

#include "core/constants.h"
#include "engine/scene/keys.h"
#include "menus/shop_catalogue.h"
#include "menus/shop_screen.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/save_data.h"
#include "tests/menus/title_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_stack.h"

namespace quop::testing {

class ShopTest : public TitleTest {
 protected:
  // The editions as the save record sees them; set before startGame.
  enum class Edition { Standard, Distributor, DesktopStore };
  static void setEdition(Edition e) {
    persistSwitches().distributorEdition = e == Edition::Distributor;
    persistSwitches().desktopStoreEdition = e == Edition::DesktopStore;
  }

  // The game up to the title with the balance given, saved.
  void startWithCoins(int64_t coins) {
    startGame();
    updateCoinCount(coins - getCoinCount());
    ASSERT_TRUE(persistSaveData(false));
    shop::refreshCurrentSelectedItem();
  }
  // The entrance button's click, then the drop-in to its end.
  void openShop() {
    ASSERT_TRUE(shop::shopState().shopButton);
    shop::shopState().shopButton->press();
    settle();
  }
  static shop::ShopUI& ui() { return *shop::shopUI(); }
  static shop::ItemContainer& cell(int n) { return *shop::shopState().menuList[n - 1]; }
  // Chooses cell n as a click would.
  static void choose(int n) {
    shop::ItemContainer::currentSelected() = cell(n).getItem();
    if (cell(n).getItem() && cell(n).onSelect) cell(n).onSelect();
  }
  // The open dialog's YES (its focus starts on NO) or its only button.
  void answerYes() {
    stepN(20);  // the pop-in
    tapKey(KEY_LEFT);
    tapKey(KEY_ENTER);
    stepN(2);
  }
  void answerNo() {
    stepN(20);
    tapKey(KEY_ENTER);
    stepN(2);
  }
  static bool shown(const UIWidget& w) { return w.node() && w.node()->enabled(); }
  // Which action button shows, and whether it takes a click: "buy", "buy-disabled", ...
  static std::string actionButton() {
    shop::ShopUI& s = ui();
    for (auto [name, b] : {std::pair<const char*, Button*>{"buy", s.buyButton.get()},
                           {"unlock", s.unlockButton.get()},
                           {"equip", s.equipButton.get()}})
      if (shown(*b)) return std::string(name) + (b->isEnabled() ? "" : "-disabled");
    return "none";
  }
  // Only one of them shows at a time.
  static int actionButtonsShown() {
    shop::ShopUI& s = ui();
    return shown(*s.buyButton) + shown(*s.unlockButton) + shown(*s.equipButton);
  }
  // The balance and costume as the save file holds them.
  static std::pair<int64_t, int> savedCoinsAndCostume() {
    restoreSaveData();
    return {getCoinCount(), getCurrentCostume()};
  }
  static size_t dialogsOpen() { return keyHandlerDepth(); }
};

}  // namespace quop::testing
