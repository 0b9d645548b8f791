// What the shop's buttons and cells do: unlocking, buying and equipping against the save
// record, the tabs and back, the soundtrack's preview and its link.
#include <any>
#include <string>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/module_state.h"
#include "core/music_manager.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/scene/field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/url_opener.h"
#include "menus/shop_catalogue.h"
#include "menus/shop_internal.h"
#include "menus/shop_screen.h"
#include "persist/economy.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/ticker.h"
#include "ui/ui_stack.h"

namespace quop::shop {
namespace {

// The buy button's per-update record while the soundtrack link waits for the store sheet.
inline constexpr Field<double> TIME_WAIT{"timeWait"};
// True while the one-second countdown runs; otherwise the ticker function returns at once.
inline constexpr Field<bool> WAIT_START{"start"};
// Set when the countdown has opened the link itself, so that finishWaitIngameStoreOnShop() can
// tell the two outcomes apart.
inline constexpr Field<bool> OPEN_WITH_APPSTORE{"openWithAppstore"};

bool chinese() { return shopUsesChinese(); }

// The answer comes later, when the shop may already be closed. Each handler passed in therefore
// tests shopUI() again and captures its row by value, so a selection changed meanwhile does not
// alter what is bought.
void askYesNo(const char* english, const char* zh, std::function<void()> onYes) {
  auto dialog = std::make_shared<CommonDialog>(chinese() ? zh : english, chinese() ? "要" : "YES",
                                               std::string(chinese() ? "不要" : "NO"));
  dialog->setConfirmHandler(std::move(onYes));
  dialog->go();
}

std::vector<std::string> categoryAndId(const GenericItem& row) {
  return {std::to_string(row.getCategory()), std::to_string(row.getId())};
}

// Buys the row for its price if the balance holds it, and saves at once.
bool payFor(const GenericItemPtr& row) {
  // A balance equal to the price is enough: 1500 coins buy a row priced 1500, 1499 do not. On
  // false nothing has been changed, and the caller tells the player.
  if (getCoinCount() < static_cast<int64_t>(row->getPrice())) return false;
  AudioManager::play("UI_shop_transaction");
  // The record gets a clone, while the screen goes on using the original row, which it matches by
  // pointer.
  obtainItem(row->clone());
  persistSaveData();
  logInfo("Shop: bought ", row->getCategory(), "-", row->getId(), ", ", getCoinCount(),
          " coins left");
  refreshUI(row);
  return true;
}

// The fallback for a store sheet that does not finish: it adds up update time and, once more than
// one second has passed, opens the web page instead. If the address cannot be opened, the time is
// kept and the next update tries again.
void waitForStoreSheet(UserComponent& c) {
  const TablePtr& r = c.extraData();
  if (!WAIT_START.get(r)) return;
  TIME_WAIT.set(r, TIME_WAIT.get(r) + FIXED_UPDATE_INTERVAL);
  const std::string url = BRK_OST_URL();
  if (TIME_WAIT.get(r) <= 1.0 || !urlOpener().canOpen(url)) return;
  // The flags are settled before open(), so the next update stops at WAIT_START and the link is
  // not opened twice.
  TIME_WAIT.set(r, 0.0);
  OPEN_WITH_APPSTORE.set(r, true);
  WAIT_START.set(r, false);
  urlOpener().open(url);
}

void openSoundtrackLink() {
  const std::string url = BRK_OST_URL();
  // Android goes straight to the page, with neither the store sheet nor canOpen() consulted.
  if (device().isAndroid()) {
    urlOpener().open(url);
    return;
  }
  StoreSheet& sheet = storeSheet();
  ShopUI* s = shopUI();
  // The sheet is used only if both of its functions are set and a waiter exists to carry the
  // fallback; failing any of these, the page is opened directly.
  if (sheet.available && sheet.available() && sheet.open && s && s->buyWaiter()) {
    UserComponent& waiter = *s->buyWaiter();
    // The waiter is armed before sheet.open(). If finishWaitIngameStoreOnShop() ran inside that
    // call, arming afterwards would start the countdown again for a sheet that had already
    // finished.
    TIME_WAIT.set(waiter.extraData(), 0.0);
    waiter.native() = TickFn(waitForStoreSheet);
    WAIT_START.set(waiter.extraData(), true);
    OPEN_WITH_APPSTORE.set(waiter.extraData(), false);
    sheet.open(INGAMEOSTIDENTIFIER(), FINISH_WAIT_INGAME_STORE);
    return;
  }
  if (urlOpener().canOpen(url)) urlOpener().open(url);
  // Without an address that can be opened nothing happens.
}

}  // namespace

StoreSheet& storeSheet() { return resettableState<StoreSheet>("menus.storeSheet"); }

void installBuyWaiter(ShopUI& s) {
  UserComponent* c = addTicker(*s.buyButton->gameObject(), GENERIC_USERSCRIPT_TYPE, {});
  c->native() = std::any();  // no function until the soundtrack link waits
  TIME_WAIT.set(c->extraData(), 0.0);
  WAIT_START.set(c->extraData(), false);
  OPEN_WITH_APPSTORE.set(c->extraData(), false);
  s.buyWaiter_ = c;
}

// Gives nullopt without a shop or waiter, true if the link was not opened by the fallback, false
// if it was. A sheet that finishes after 0.4 seconds gives true; one that takes 3 seconds gives
// false, provided the address could be opened.
std::optional<bool> finishWaitIngameStoreOnShop() {
  ShopUI* s = shopUI();
  if (!s || !s->buyWaiter()) return std::nullopt;
  UserComponent& waiter = *s->buyWaiter();
  waiter.native() = std::any();  // the one-second fallback stops
  const bool opened = OPEN_WITH_APPSTORE.get(waiter.extraData());
  OPEN_WITH_APPSTORE.set(waiter.extraData(), false);
  return !opened;
}

void showNotEnoughCoins() {
  auto dialog = std::make_shared<CommonDialog>(
      chinese() ? "金币不够" : "Not enough coins.\nYou can get more coins\nfrom the levels.",
      chinese() ? "确定" : "OK");
  dialog->go();
}

bool onClickShopEntrance() {
  AudioManager::play("UI_click");
  UIStack::push(MS_SHOP, animateOnShop, animateOffShop, animateOnShop, animateOffShop);
  return true;
}

void onClickUnlock() {
  AudioManager::play("UI_click");
  GenericItemPtr row = ItemContainer::currentSelected();
  if (!row || row->getType() != TYPE_EQUIPMENT) return;
  askYesNo("Do you want to unlock\nthis item?", "要解锁这个道具吗？", [row] {
    if (!shopUI()) return;
    if (!payFor(row)) {
      showNotEnoughCoins();
      return;
    }
    for (const ItemContainerPtr& cell : shopState().menuList)
      if (cell && cell->getItem() == row) {
        cell->unlock();
        break;
      }
  });
}

void onClickBuy() {
  AudioManager::play("UI_click");
  GenericItemPtr row = ItemContainer::currentSelected();
  if (!row) return;
  // The soundtrack is a link, not a coin purchase. Its row is priced 0, so payFor() would hand it
  // over to a player with no coins at all.
  if (row->getType() == TYPE_OTHER || row->getCategory() == ITEM_MUSIC) {
    askYesNo("Do you want to buy\nBrisklet OST on Amazon?", "要购买这个道具吗？", [] {
      if (shopUI()) openSoundtrackLink();
    });
    return;
  }
  askYesNo("Do you want to buy this\nitem?", "要购买这个道具吗？", [row] {
    if (!shopUI()) return;
    if (payFor(row)) {
      analytics().logEvent("Buy_Costume_Success_Shop", categoryAndId(*row));
      return;
    }
    analytics().logEvent("Buy_Costume_Nocoins_Shop", categoryAndId(*row));
    showNotEnoughCoins();
  });
}

void onClickEquip() {
  AudioManager::play("UI_click");
  GenericItemPtr row = ItemContainer::currentSelected();
  // Only owned equipment can be worn; for anything else the press ends with the click sound.
  if (!row || row->getType() != TYPE_EQUIPMENT || !hasItem(*row)) return;
  if (device().isAndroid())
    analytics().logEvent("Equipment Item type: " + std::to_string(row->getType()) +
                         " category: " + std::to_string(row->getCategory()) +
                         " id: " + std::to_string(row->getId()));
  AudioManager::play("UI_shop_equip");
  useItem(*row);
  persistSaveData();
  logInfo("Shop: wearing ", row->getCategory(), "-", row->getId());
  refreshUI(row);
}

void onClickShopTab() {
  AudioManager::play("UI_click");
  setShopTab();
}

void onClickCoinsTab() {
  AudioManager::play("UI_click");
  setCoinsTab();
}

void onClickShopBack() {
  AudioManager::play("UI_cancel");
  // Stopped before the pop, so that the preview does not play on over the screen beneath.
  MusicManager::stopTryMusic();
  UIStack::pop();
}

void startPreview(int n) {
  // n counts from 1 and is not range-checked here, so it must name an existing cell.
  const ItemContainerPtr& cell = shopState().menuList[n - 1];
  // A cell has an overlay only once it has held the soundtrack link; other cells have nothing to
  // preview.
  if (!cell || !cell->animeMask) return;
  cell->animeMask->pauseAnimation(false);
  cell->setDiscTurning(true);
  // Index 0 plays seconds 8 to 27, 19 seconds in all; index 1 plays 63 to 85, 22 seconds. The
  // bounds passed to range() must follow the size of musicSegment.
  const MusicSegment seg = musicSegment[rng().range(0, 1)];
  MusicManager::tryMusic(MusicManager::THEME_MUSIC, seg.start, seg.end);
  // The callback holds the cell weakly, because the shop may be closed before the segment ends.
  MusicManager::setTryMusicEndCallback([weak = std::weak_ptr<ItemContainer>(cell)] {
    if (auto c = weak.lock()) {
      if (c->animeMask) c->animeMask->pauseAnimation(true);
      c->setDiscTurning(false);
    }
  });
}

}  // namespace quop::shop
