// The shop's keys: a focus over the 3 x 3 grid and the tab row, tab switching, confirm on the
// action button and back; and the way the other title screens open the shop with a key.
#include "core/constants.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"
#include "menus/menu_names.h"
#include "menus/shop_catalogue.h"
#include "menus/shop_internal.h"
#include "menus/shop_screen.h"
#include "ui/animation_widget.h"
#include "ui/button.h"

namespace quop::shop {
namespace {

bool filled(int n) {
  const ShopState& st = shopState();
  return n >= 1 && n <= SHOP_CELL_COUNT && st.menuList[n - 1] && st.menuList[n - 1]->getItem();
}

// The filled cells of the row of cell n; they always begin at column 1.
int filledInRow(int n) {
  const int first = (n - 1) / 3 * 3 + 1;
  int count = 0;
  while (count < 3 && filled(first + count)) ++count;
  return count;
}

// As a click on the cell: its row becomes the selection and its onSelect runs.
void selectByKey(int n) {
  ShopState& st = shopState();
  if (!filled(n)) return;
  ItemContainerPtr cell = st.menuList[n - 1];
  ItemContainer::currentSelected() = cell->getItem();
  if (cell->onSelect) {
    std::function<void()> f = cell->onSelect;
    f();
  }
}

void enterTabRow() {
  ShopState& st = shopState();
  st.currentArea = SHOP_AREA_TABS;
  if (ItemContainerPtr cell = st.menuList[st.currIndex - 1]) cell->frame->setVisible(false);
  // The lit frame marks the tab that confirm switches to.
  st.tabIndex == SHOPTABINDEX ? focusCoinTab() : focusShopTab();
}

void moveAlongRow(int step) {
  ShopState& st = shopState();
  const int count = filledInRow(st.currIndex);
  if (count == 0) return;
  const int first = (st.currIndex - 1) / 3 * 3 + 1;
  const int column = (st.currIndex - first + step + count) % count;
  selectByKey(first + column);
}

void keyInGrid(int key) {
  ShopState& st = shopState();
  switch (key) {
    case OUYA_KEY_RIGHT:
      moveAlongRow(1);
      break;
    case OUYA_KEY_LEFT:
      moveAlongRow(-1);
      break;
    case OUYA_KEY_UP:
      st.currIndex <= 3 ? enterTabRow() : selectByKey(st.currIndex - 3);
      break;
    case OUYA_KEY_DOWN:
      if (st.currIndex <= 6 && filled(st.currIndex + 3))
        selectByKey(st.currIndex + 3);
      else
        enterTabRow();
      break;
    case OUYA_KEY_O: {
      ShopUI* s = shopUI();
      for (Button* b : {s->buyButton.get(), s->unlockButton.get(), s->equipButton.get()})
        if (b->node() && b->node()->enabled() && b->isEnabled()) {
          b->press();
          break;
        }
      break;
    }
    default:
      break;
  }
}

void keyInTabRow(int key) {
  ShopState& st = shopState();
  switch (key) {
    case OUYA_KEY_UP:
      leaveTabArea();
      if (st.currIndex <= 3) {
        st.currIndex += st.rowSpanValue;
        if (!filled(st.currIndex)) st.currIndex -= 3;
      }
      selectByKey(st.currIndex);
      break;
    case OUYA_KEY_DOWN:
      leaveTabArea();
      if (st.currIndex > 3) st.currIndex = (st.currIndex - 1) % 3 + 1;
      selectByKey(st.currIndex);
      break;
    case OUYA_KEY_O:
      st.tabIndex == COINTABINDEX ? setShopTab() : setCoinsTab();
      leaveTabArea();
      break;
    default:
      break;  // left and right do nothing in the tab row
  }
}

// The keyboard's twins of the pad's keys (the arrows share the pad's codes).
int shopKeyFor(int keycode) {
  switch (keycode) {
    case KEY_BACKSPACE:
      return OUYA_KEY_A;
    case KEY_ENTER:
      return OUYA_KEY_O;
    default:
      return keycode;
  }
}

}  // namespace

void focusCoinTab() {
  if (ShopUI* s = shopUI()) {
    s->coinTabSurrounder->setVisible(true);
    s->shopTabSurrounder->setVisible(false);
  }
}

void focusShopTab() {
  if (ShopUI* s = shopUI()) {
    s->coinTabSurrounder->setVisible(false);
    s->shopTabSurrounder->setVisible(true);
  }
}

void leaveTabArea() {
  if (ShopUI* s = shopUI()) {
    s->coinTabSurrounder->setVisible(false);
    s->shopTabSurrounder->setVisible(false);
  }
  shopState().currentArea = SHOP_AREA_CONTAINERS;
}

void onControllerEventShop(const Event& e) {
  if (gameState() != GS_MAINTITLE || e.type != EventType::KeyUp || !shopUI()) return;
  ShopState& st = shopState();
  const int key = shopKeyFor(e.keycode);
  if (key == OUYA_KEY_A) {
    st.currIndex = 1;
    leaveTabArea();
    onClickShopBack();
    return;
  }
  if (st.currentArea == SHOP_AREA_TABS)
    keyInTabRow(key);
  else
    keyInGrid(key);
}

void enterShop() {
  if (shopState().shopButton) onClickShopEntrance();
}

void setupShop() {
  buildShopCatalogue();
  auto define = [](const char* name, std::function<void(CallArgs)> f) {
    functions().define(name, [f = std::move(f)](CallArgs a) -> Value {
      f(a);
      return {};
    });
  };
  define(CREATE_SHOP_UI, [](CallArgs) { createShopUI(); });
  define(DESTROY_SHOP_UI, [](CallArgs) { destroyShopUI(); });
  define(ANIMATE_ON_SHOP, [](CallArgs) { animateOnShop(); });
  define(ANIMATE_OFF_SHOP, [](CallArgs) { animateOffShop(); });
  define(ENTER_SHOP, [](CallArgs) { enterShop(); });
  functions().define(FINISH_WAIT_INGAME_STORE, [](CallArgs) -> Value {
    const std::optional<bool> r = finishWaitIngameStoreOnShop();
    return r ? Value(*r) : Value();
  });
}

}  // namespace quop::shop
