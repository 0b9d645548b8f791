// The shop: a layer of the title scene that drops in over whichever title screen is showing.
// Two tabs of a 3 x 3 grid of item cells, a card with the selected row's picture, text and
// price, one action button (buy, unlock or equip), a back button and the coin plate at the
// top edge. Coins buy and unlock, costumes are worn, and every change is saved at once.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/handle.h"
#include "persist/generic_item.h"
#include "ui/key_handler_stack.h"
#include "ui/widget.h"

namespace quop {
class AnimationWidget;
class BitmapSource;
class Button;
class CoinPlate;
class CustomFontLabel;
class EventReceiver;
class Sprite;
class TextButton;
class UserComponent;
struct Event;
}  // namespace quop

namespace quop::shop {

// The name the platform calls back once the in-app store sheet was handled.
inline constexpr const char* FINISH_WAIT_INGAME_STORE = "finishWaitIngameStoreOnShop";

// One cell of the grid: thumbnail, selection frame, lock badge, and on the soundtrack cell a
// turning disc under a ray overlay. Chosen by a press and a release inside its box.
class ItemContainer : public UIWidget {
 public:
  explicit ItemContainer(GenericItemPtr genericItem);
  // Hides the lock badge.
  void unlock();
  void cleanup() override;
  void setGenericItem(GenericItemPtr genericItem);
  // Shows the frame with its pop, or hides it; a cell without a row always hides it.
  void setSelected(bool selected);
  const GenericItemPtr& getItem() const { return genericItem_; }
  // Runs when the cell holding a row is chosen.
  std::function<void()> onSelect;
  // The row the action buttons act on, shared by every cell.
  static GenericItemPtr& currentSelected();

  std::shared_ptr<AnimationWidget> frame, lock, animeMask, animeOst;
  bool mouseTracking = false;
  EventReceiver* input() const { return input_.get(); }
  // The disc's turning flag.
  bool discTurning() const;
  void setDiscTurning(bool on);
  Vec2 getRect() const override;

 private:
  bool onPointer(const Event& e);
  void choose();
  GenericItemPtr genericItem_;
  Handle<Sprite> sprite_;
  Handle<BitmapSource> bitmapSource_;
  Handle<EventReceiver> input_;
  Handle<UserComponent> discTurner_;
};
using ItemContainerPtr = std::shared_ptr<ItemContainer>;

// The screen record of the open title: the layer's node and its widgets.
class ShopUI : public UIWidget {
 public:
  std::shared_ptr<Button> unlockButton, buyButton, equipButton, shopTab, coinsTab;
  std::shared_ptr<AnimationWidget> shopBG, coinsBG, coinTabSurrounder, shopTabSurrounder, cardBG,
      cardPic, priceCoinIcon, backButtonOuyaTip;
  std::shared_ptr<CustomFontLabel> cardText, priceText;
  std::shared_ptr<CoinPlate> coinPlate;  // at the HUD root, not on the layer
  std::shared_ptr<TextButton> backButton;
  std::array<ItemContainerPtr, 9> containers;
  // The buy button's one-second fallback of the soundtrack link.
  UserComponent* buyWaiter() const;
  Handle<UserComponent> buyWaiter_;
};

// The keys' view of the grid and the tab row.
inline constexpr int SHOP_AREA_TABS = 1;
inline constexpr int SHOP_AREA_CONTAINERS = 2;
struct ShopState {
  std::shared_ptr<ShopUI> shopUI;
  // At the HUD root: the entrance button with the R2 hint riding on it.
  std::shared_ptr<Button> shopButton;
  std::shared_ptr<AnimationWidget> hintR2, costumeHint;
  int tabIndex = 0;  // unset until a tab was shown
  // The key focus: the cells in cell order, the focused cell (1 to 9), the area, and how far
  // Up from the tab row jumps into the grid.
  std::array<ItemContainerPtr, 9> menuList;
  int currIndex = 1;
  int currentArea = 0;  // unset counts as the grid
  int rowSpanValue = 6;
  KeyHandlerToken keyHandler;
  // enableShopUI's last word: while false, refreshUI shows the right button but leaves it
  // disabled (the drop-in, the lift-out, the closed shop).
  bool buttonsEnabled = false;
};
ShopState& shopState();
ShopUI* shopUI();

// The platform's in-app store sheet for an outside product; the desktop has none. Tests
// stand one in.
struct StoreSheet {
  std::function<bool()> available;
  std::function<void(const std::string& identifier, const std::string& callbackName)> open;
};
StoreSheet& storeSheet();

std::shared_ptr<ShopUI> createShopUI();
void destroyShopUI();
void animateOnShop(std::optional<int> = std::nullopt);
void animateOffShop(std::optional<int> = std::nullopt);
// Nothing (no shop), or whether the fallback had not yet opened the album's page.
std::optional<bool> finishWaitIngameStoreOnShop();

void refreshUI(const GenericItemPtr& genericItem);
void refreshCurrentSelectedItem();
void setShopTab();
void setCoinsTab(std::optional<int> index = std::nullopt);
void enableShopUI(bool enable);

// The click functions, as the buttons and the keys run them.
bool onClickShopEntrance();
void onClickUnlock();
void onClickBuy();
void onClickEquip();
void onClickShopTab();
void onClickCoinsTab();
void onClickShopBack();
// The not-enough-coins dialog.
void showNotEnoughCoins();

// The keys: releases only, on the title only.
void onControllerEventShop(const Event& event);
void focusCoinTab();
void focusShopTab();
void leaveTabArea();
// Opens the shop as its entrance button does, enabled or not.
void enterShop();

// Defines the shop's names (the title's calls and the platform's callback).
void setupShop();

}  // namespace quop::shop
