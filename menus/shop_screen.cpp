// The shop's layer: its construction and teardown, the card and buttons kept in line with
// the selected row, the two tabs, and the drop-in and lift-out.
#include "menus/shop_screen.h"

#include <initializer_list>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/module_state.h"
#include "core/music_manager.h"
#include "core/user_component_types.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/gfx/render.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "engine/services/social_overlay.h"
#include "menus/shop_catalogue.h"
#include "menus/shop_internal.h"
#include "menus/shop_layout.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/coin_plate.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop::shop {
namespace {

// Shared by the layer and the coin plate, which is a separate root widget and so needs its own
// setZ.
constexpr int kLayerZ = 600;
constexpr const char* kCardFont = "berlin_sans_fb_demi_27.yaml";
constexpr const char* kChineseFont = "chinese_heiti.yaml";
constexpr const char* kBackFont = "showcard_30.yaml";
constexpr Color kCardInk{0.23, 0.16, 0.1, 1};

// The base comes without an extension: "UI/shop/shop_buy_button" becomes
// "UI/shop/shop_buy_button_zh-hans.yaml" or "UI/shop/shop_buy_button.yaml".
std::string byLanguage(const std::string& base) {
  return shopUsesChinese() ? base + "_zh-hans.yaml" : base + ".yaml";
}

std::shared_ptr<AnimationWidget> picture(const std::string& desc, Vec2 at, bool leftTop = true) {
  auto w = std::make_shared<AnimationWidget>(std::nullopt, desc);
  if (leftTop) w->setAlignmentLeftTop();
  w->setPos(at);
  return w;
}

std::shared_ptr<Button> button(const std::string& desc, Vec2 at, ClickHandler click) {
  auto b = std::make_shared<Button>(std::nullopt, desc);
  b->setPos(at);
  b->clickHandler = std::move(click);
  return b;
}

// All three buttons stand on the same spot, so no more than one should show at a time. Buy starts
// visible; from then on refreshUI picks the one that fits the row.
void buildButtons(ShopUI& s) {
  const Vec2 at = shop_layout::actionButton();
  s.unlockButton = button(byLanguage("UI/shop/shop_unlock_button"), at, [] {
    onClickUnlock();
    return true;
  });
  s.buyButton = button(byLanguage("UI/shop/shop_buy_button"), at, [] {
    onClickBuy();
    return true;
  });
  s.equipButton = button(byLanguage("UI/shop/shop_equip_button"), at, [] {
    onClickEquip();
    return true;
  });
  s.unlockButton->setVisible(false);
  s.equipButton->setVisible(false);
}

void buildTabs(ShopUI& s) {
  s.shopBG = picture("UI/shop/shop_shop_bg.yaml", shop_layout::grid());
  s.coinsBG = picture("UI/shop/shop_coins_bg.yaml", shop_layout::grid());
  s.shopBG->setVisible(false);
  s.coinsBG->setVisible(false);
  s.shopTab = button(byLanguage("UI/shop/shop_shop_tab"), shop_layout::shopTab(), [] {
    onClickShopTab();
    return true;
  });
  s.coinsTab = button(byLanguage("UI/shop/shop_coins_tab"), shop_layout::coinsTab(), [] {
    onClickCoinsTab();
    return true;
  });
  s.coinTabSurrounder =
      picture("UI/shop/shop_tab_kuang.yaml", shop_layout::focusFrame(shop_layout::coinsTab()));
  s.shopTabSurrounder =
      picture("UI/shop/shop_tab_kuang.yaml", shop_layout::focusFrame(shop_layout::shopTab()));
  s.coinTabSurrounder->setVisible(false);
  s.shopTabSurrounder->setVisible(false);
}

void buildCard(ShopUI& s) {
  const bool zh = shopUsesChinese();
  s.cardBG = picture("UI/shop/shop_card_bg.yaml", shop_layout::card());
  s.cardPic = picture("", shop_layout::cardPicture());
  s.cardText = std::make_shared<CustomFontLabel>(std::nullopt, zh ? kChineseFont : kCardFont);
  s.cardText->setPos(shop_layout::cardText());
  s.priceCoinIcon = picture("UI/shop/shop_coin_icon.yaml", shop_layout::priceIcon());
  s.priceCoinIcon->setVisible(false);
  s.priceText = std::make_shared<CustomFontLabel>(std::nullopt, kCardFont);
  s.priceText->setPos(shop_layout::priceText());
}

void buildCoinPlate(ShopUI& s) {
  s.coinPlate = std::make_shared<CoinPlate>();
  s.coinPlate->setAlignmentLeftTop();
  // The parked place depends on the plate's own height, so the plate has to exist before it can be
  // positioned.
  s.coinPlate->setPos(shop_layout::coinPlateParked(s.coinPlate->getRect().y));
  s.coinPlate->setCoin(getCoinCount());
  UIManager::addWidget(s.coinPlate);
  s.coinPlate->setZ(kLayerZ);
}

void buildBack(ShopUI& s) {
  const bool zh = shopUsesChinese();
  auto label =
      std::make_shared<CustomFontLabel>(zh ? "返回" : "BACK", zh ? kChineseFont : kBackFont);
  s.backButton = std::make_shared<TextButton>(BLANK_BUTTON_PICTURE, label);
  s.backButton->setPos(shop_layout::backButton());
  s.backButton->clickHandler = [] {
    onClickShopBack();
    return true;
  };
  s.backButtonOuyaTip = picture("UI/common/common_ouya_a_button.yaml", shop_layout::backHint());
  if (Transform* t = s.backButtonOuyaTip->transform()) t->setScale(0.6);
}

void buildEntrance(ShopState& st) {
  st.shopButton = std::make_shared<Button>(std::nullopt, "UI/shop/shop_entrance_button.yaml");
  st.shopButton->setPos(shop_layout::entranceShown());
  st.shopButton->setRectProportional(2);
  st.shopButton->clickHandler = [] { return onClickShopEntrance(); };
  UIManager::addWidget(st.shopButton);
  st.hintR2 = picture("UI/common/common_ouya_r2_button.yaml", UDIM(5.0 / 1024, -28.0 / 768));
  if (Transform* t = st.hintR2->transform()) t->setScale(0.6);
  UIManager::addWidget(st.hintR2, st.shopButton->node());
}

// Fills the cells with the shop rows and puts each one both in menuList, which the keys and tabs
// use, and in containers, which destroyShopUI purges. Cells beyond the last row are built with a
// null row. The layer's node must exist, since the cells are added to it.
void buildCells(ShopState& st, ShopUI& s) {
  st.menuList = {};
  const auto& rows = shopItemList();
  for (int n = 1; n <= SHOP_CELL_COUNT; ++n) {
    auto cell =
        std::make_shared<ItemContainer>(n <= static_cast<int>(rows.size()) ? rows[n - 1] : nullptr);
    st.menuList[n - 1] = cell;
    cell->setPos(shop_layout::cellCentre(n));
    // Captures the cell number, not the row, because showTab swaps the rows under the same cells.
    // The row is read at the time of the click, after selectCell has moved the focus, and
    // refreshUI then brings the card and buttons into line with it. keyInGrid reaches this same
    // handler through selectByKey.
    cell->onSelect = [n] {
      ShopState& st = shopState();
      AudioManager::play("UI_click");
      selectCell(n, true);
      if (const GenericItemPtr& row = st.menuList[n - 1]->getItem()) {
        refreshUI(row);
        if (row->getCategory() == ITEM_MUSIC && row->getType() == TYPE_OTHER) startPreview(n);
      }
    };
    UIManager::addWidget(cell, s.node());
    s.containers[n - 1] = cell;
  }
  for (int n = 1; n <= SHOP_CELL_COUNT; ++n) st.menuList[n - 1]->setSelected(n == 1);
}

// The three parts of a drop or a lift, pushed as one concurrent action.
ExecutionPtr moveTo(UIRecord& w, double seconds, Vec2 to) {
  return std::make_unique<MoveToExecution>(w.gameObject(), seconds, to.x, to.y);
}
ExecutionPtr sequence(std::vector<ExecutionPtr> steps) {
  return std::make_unique<SequenceExecution>(nullptr, std::move(steps));
}
// Takes the steps one by one because a vector's initializer list can only be copied from, and an
// ExecutionPtr can only be moved. The steps keep the order of the arguments.
template <class... E>
std::vector<ExecutionPtr> steps(E... e) {
  std::vector<ExecutionPtr> v;
  (v.push_back(std::move(e)), ...);
  return v;
}

// Runs at the end of the drop-in and uses up the coins tab override. animateOnShop has already
// shown the same tab without clearing the flag, so clearing it there would make this second call
// fall back to cell 1.
void showCoinsTabAgain() {
  ShopOverrides& o = shopOverrides();
  if (o.overrideCoinsTab) {
    setCoinsTab(o.overrideCoinsIndex);
    o.overrideCoinsTab = false;
  } else {
    setCoinsTab();
  }
}

}  // namespace

ShopState& shopState() { return resettableState<ShopState>("menus.shop"); }
// Null before createShopUI and after destroyShopUI; callers test it before touching a widget.
ShopUI* shopUI() { return shopState().shopUI.get(); }
UserComponent* ShopUI::buyWaiter() const { return buyWaiter_.get(); }

// Moves the frame, the key focus and the shared selected row together. n must be 1 to 9, as it
// indexes menuList unchecked. A cell without a row still takes the focus, but currentSelected then
// keeps its former row.
void selectCell(int n, bool) {
  ShopState& st = shopState();
  for (int i = 1; i <= SHOP_CELL_COUNT; ++i)
    if (st.menuList[i - 1]) st.menuList[i - 1]->setSelected(i == n);
  st.currIndex = n;
  if (st.menuList[n - 1] && st.menuList[n - 1]->getItem()) {
    const GenericItemPtr& row = st.menuList[n - 1]->getItem();
    ItemContainer::currentSelected() = row;
    logDebug("Shop: selected ", row->getCategory(), "-", row->getId());
  }
}

// Builds the whole shop parked out of sight; animateOnShop brings it in. The buttons, tabs and
// card are made first and then hung on the layer's node, and the layer itself is added last. The
// caller shares ownership of the result with ShopState.
std::shared_ptr<ShopUI> createShopUI() {
  if (shopState().shopUI) destroyShopUI();  // one at a time
  ShopState& st = shopState();
  auto s = std::make_shared<ShopUI>();
  // One screen height above its resting place, where animateOffShop also leaves it.
  s->setPos(UDIM(0, -1));
  buildEntrance(st);
  buildButtons(*s);
  installBuyWaiter(*s);
  buildTabs(*s);
  buildCard(*s);
  buildCoinPlate(*s);
  buildBack(*s);
  // Has to be set before enableShopUI below, which finds the layer through shopUI() and does
  // nothing without one.
  st.shopUI = s;
  UIManager::lift_z_order_begin();
  for (const UIRecordPtr& w : std::initializer_list<UIRecordPtr>{
           s->shopBG, s->coinsBG, s->shopTab, s->coinsTab, s->cardBG, s->cardPic, s->cardText,
           s->priceCoinIcon, s->priceText, s->buyButton, s->unlockButton, s->equipButton,
           s->backButton, s->backButtonOuyaTip, s->coinTabSurrounder, s->shopTabSurrounder})
    UIManager::addWidget(w, s->node());
  buildCells(st, *s);
  UIManager::lift_z_order_end();
  UIManager::addWidget(s);
  s->setZ(kLayerZ);
  enableShopUI(false);
  MusicManager::installTryMusic(MusicManager::THEME_MUSIC);
  return s;
}

// Takes down what createShopUI built, children before their parents, and may be called when no
// shop exists. The coin plate, entrance button and costume hint are purged separately because they
// are not children of the layer.
void destroyShopUI() {
  ShopState& st = shopState();
  shopOverrides().overrideShopIndex = 0;
  // The key callback lives outside the widgets, so it must be removed by its token before the
  // state holding that token is reset.
  if (st.keyHandler) RemoveEventCallback(st.keyHandler);
  st.keyHandler = {};
  if (std::shared_ptr<ShopUI> s = st.shopUI) {
    Node* layer = s->node();
    auto purge = [layer](const UIRecordPtr& w) {
      if (w && layer) UIManager::removeWidgetPurge(*w, layer);
    };
    for (const ItemContainerPtr& c : s->containers) purge(c);
    for (const UIRecordPtr& w : std::initializer_list<UIRecordPtr>{
             s->unlockButton, s->buyButton, s->equipButton, s->shopBG, s->coinsBG, s->shopTab,
             s->coinsTab, s->cardText, s->priceCoinIcon, s->priceText, s->cardPic, s->cardBG,
             s->backButton, s->backButtonOuyaTip, s->coinTabSurrounder, s->shopTabSurrounder})
      purge(w);
    if (s->coinPlate) UIManager::removeWidgetPurge(*s->coinPlate);
    UIManager::removeWidgetPurge(*s);
  }
  if (st.shopButton) {
    // The hint is a child of the entrance button and needs that button's node, so it goes first.
    if (st.hintR2 && st.shopButton->node())
      UIManager::removeWidgetPurge(*st.hintR2, st.shopButton->node());
    UIManager::removeWidgetPurge(*st.shopButton);
  }
  if (st.costumeHint) UIManager::removeWidgetPurge(*st.costumeHint);
  // Read before the reset below clears shopUI, so that the try music is uninstalled only when a
  // shop had installed it.
  const bool hadShop = static_cast<bool>(st.shopUI);
  // Drops the remaining references and puts the tab, key focus and buttonsEnabled back to their
  // defaults.
  st = ShopState{};
  ItemContainer::currentSelected().reset();
  if (hadShop) MusicManager::unInstallTryMusic(MusicManager::THEME_MUSIC);
}

// Brings the card, price and action button into line with a row. A costume not yet owned shows
// unlock and an owned one shows equip; every other type shows buy. A null row leaves a disabled
// buy button and the current coin count.
void refreshUI(const GenericItemPtr& item) {
  ShopUI* s = shopUI();
  if (!s) return;
  if (!item) {
    s->buyButton->setVisible(true);
    s->buyButton->enable(false);
    s->equipButton->setVisible(false);
    s->coinPlate->setCoin(getCoinCount());
    return;
  }
  const GenericItem& row = *item;
  const bool costume = row.getType() == TYPE_EQUIPMENT;
  const bool owned = hasItem(row);
  s->unlockButton->setVisible(costume && !owned);
  s->equipButton->setVisible(costume && owned);
  s->buyButton->setVisible(!costume);
  // Without this flag, a refresh during the drop-in or lift-out would turn on a button that
  // enableShopUI(false) had just turned off.
  const bool unlocked = shopState().buttonsEnabled;
  s->unlockButton->enable(unlocked);
  // The costume being worn keeps its equip button, but disabled. Likewise, an owned permanent row
  // keeps a disabled buy button, while other rows that are not costumes can be bought again.
  if (costume && owned) s->equipButton->enable(unlocked && row.getId() != getCurrentCostume());
  if (!costume) s->buyButton->enable(unlocked && !(owned && row.getType() == TYPE_PERMANENT));
  s->cardPic->changeAnimation("UI/shop/" + row.getCardFilename());
  s->cardPic->setAlignmentLeftTop();
  s->cardText->setText(row.getDescription(), kCardInk);
  const bool hidePrice =
      isStandardEdition() && ((row.getCategory() == ITEM_SUIT && row.getId() == 4) ||
                              (row.getCategory() == ITEM_MUSIC && row.getType() == TYPE_OTHER));
  s->priceCoinIcon->setVisible(!hidePrice);
  // The leading spaces leave room for the coin icon, which starts at the same x as this text. The
  // cast drops any fraction: a price of 500.0 reads "x 500".
  s->priceText->setText(hidePrice
                            ? std::string()
                            : "      x " + std::to_string(static_cast<long long>(row.getPrice())),
                        kCardInk);
  s->coinPlate->setCoin(getCoinCount());
}

void refreshCurrentSelectedItem() { refreshUI(ItemContainer::currentSelected()); }

namespace {

// Common path of both tabs. It dereferences shopUI and the cells unchecked, so callers must first
// make sure the shop exists. selected is a cell number from 1 to 9 and may lie past the last row.
void showTab(int tab, const std::vector<GenericItemPtr>& rows, int selected) {
  ShopState& st = shopState();
  ShopUI& s = *st.shopUI;
  st.tabIndex = tab;
  // keyInTabRow adds this to a top-row focus when Up leaves the tab row. From cell 2 on the shop
  // tab it tries 2 + 6 = 8 and falls back to 5 if 8 is empty; on the coins tab it tries 5, then 2.
  st.rowSpanValue = tab == SHOPTABINDEX ? 6 : 3;
  s.shopBG->setVisible(tab == SHOPTABINDEX);
  s.coinsBG->setVisible(tab == COINTABINDEX);
  auto rowAt = [&rows](int n) {
    return n <= static_cast<int>(rows.size()) ? rows[n - 1] : nullptr;
  };
  // The row is passed directly because the cells still hold the previous tab's rows at this point.
  refreshUI(rowAt(selected));
  // Must come before selectCell, which reads the selected row back from its cell. Cells past the
  // end of the list get null, which clears what the other tab left there.
  for (int n = 1; n <= SHOP_CELL_COUNT; ++n) st.menuList[n - 1]->setGenericItem(rowAt(n));
  selectCell(selected, false);
}

}  // namespace

// Starts on the suit whose id matches overrideShopIndex, or on cell 1 when none does. A match at i
// = 2 selects cell 3. The override is not used up here; destroyShopUI resets it.
void setShopTab() {
  if (!shopUI()) return;
  const auto& rows = shopItemList();
  int selected = 1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->getCategory() == ITEM_SUIT &&
        rows[i]->getId() == shopOverrides().overrideShopIndex) {
      selected = static_cast<int>(i) + 1;
      break;
    }
  showTab(SHOPTABINDEX, rows, selected);
}

void setCoinsTab(std::optional<int> index) {
  if (!shopUI()) return;
  int selected = index.value_or(1);
  // An index outside the grid, such as 0 or 12, falls back to cell 1. The check is against the
  // number of cells, not the number of coin rows.
  if (selected < 1 || selected > SHOP_CELL_COUNT) selected = 1;
  showTab(COINTABINDEX, coinItemList(), selected);
}

// Switches all six buttons alike, whatever row is selected. After enabling, a refreshUI is needed
// to disable the action button again where the row calls for it, such as a costume already worn.
void enableShopUI(bool enable) {
  ShopUI* s = shopUI();
  if (!s) return;
  shopState().buttonsEnabled = enable;
  for (Button* b : {s->buyButton.get(), s->unlockButton.get(), s->equipButton.get(),
                    static_cast<Button*>(s->backButton.get()), s->shopTab.get(), s->coinsTab.get()})
    b->enable(enable);
}

// Opens a shop that createShopUI has already built, and does nothing without one. The buttons stay
// disabled until the layer has come to rest, while the key handler is in place from the start.
void animateOnShop(std::optional<int>) {
  ShopState& st = shopState();
  ShopUI* s = shopUI();
  if (!s) return;
  // Opening twice without closing would otherwise leave two handlers, and each key release would
  // act twice.
  if (st.keyHandler) RemoveEventCallback(st.keyHandler);
  st.keyHandler = SetEventCallback(onControllerEventShop);
  logInfo("Shop: open, key handlers ", keyHandlerDepth());
  socialOverlay().close();
  enableShopUI(false);
  // Each opening puts the key focus back into the grid, on the cell the tab selects.
  leaveTabArea();
  const ShopOverrides& o = shopOverrides();
  // Fills the tab before the layer comes into view. The override flag is left set for
  // showCoinsTabAgain.
  o.overrideCoinsTab ? setCoinsTab(o.overrideCoinsIndex) : setCoinsTab();
  s->coinPlate->setCoin(getCoinCount());
  st.shopButton->enable(false);
  std::vector<ExecutionPtr> parts;
  parts.push_back(moveTo(*st.shopButton, 0.3, shop_layout::entranceHidden()));
  // The layer overshoots to 0.026, swings back to -0.013 and settles at 0, taking 0.6 seconds in
  // all. The entrance button and coin plate move alongside for the first 0.3.
  parts.push_back(sequence(steps(moveTo(*s, 0.3, UDIM(0, 0.026)), moveTo(*s, 0.2, UDIM(0, -0.013)),
                                 moveTo(*s, 0.1, UDIM(0, 0)),
                                 std::make_unique<CallbackExecution>(nullptr, s->guarded([] {
                                   // Enabling comes first so that the refresh made by showing the
                                   // tab again sees buttonsEnabled as true and sets the action
                                   // button by its row.
                                   enableShopUI(true);
                                   showCoinsTabAgain();
                                 })))));
  parts.push_back(moveTo(*s->coinPlate, 0.3, shop_layout::coinPlateShown()));
  director().actions().push(std::make_unique<ConcurrentExecution>(nullptr, std::move(parts)));
}

// Lifts the layer out by the drop's moves in reverse and keeps everything built, so animateOnShop
// can open it again. The key handler goes first, so keys stop reaching the shop while it is still
// moving.
void animateOffShop(std::optional<int>) {
  ShopState& st = shopState();
  ShopUI* s = shopUI();
  if (!s) return;
  if (st.keyHandler) RemoveEventCallback(st.keyHandler);
  st.keyHandler = {};
  logInfo("Shop: closed, key handlers ", keyHandlerDepth());
  enableShopUI(false);
  std::vector<ExecutionPtr> parts;
  parts.push_back(
      sequence(steps(moveTo(*st.shopButton, 0.3, shop_layout::entranceShown()),
                     std::make_unique<CallbackExecution>(nullptr, st.shopButton->guarded([] {
                       // Looks the button up again because this runs after the move, when the
                       // state may have been reset. The entrance becomes clickable at 0.3 seconds,
                       // while the layer needs 0.6 to leave.
                       if (shopState().shopButton) shopState().shopButton->enable(true);
                     })))));
  parts.push_back(sequence(steps(moveTo(*s, 0.1, UDIM(0, -0.013)), moveTo(*s, 0.2, UDIM(0, 0.026)),
                                 moveTo(*s, 0.3, UDIM(0, -1)))));
  parts.push_back(
      moveTo(*s->coinPlate, 0.3, shop_layout::coinPlateParked(s->coinPlate->getRect().y)));
  director().actions().push(std::make_unique<ConcurrentExecution>(nullptr, std::move(parts)));
}

}  // namespace quop::shop
