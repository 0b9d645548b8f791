/*
 * Builds a level's HUD, hides and restores its controls around the camera tour, the skip level and
 * other screens, and tears it down again. createHUD fills one record through the build functions;
 * attachWidgets then hangs the widgets on the HUD's node, except for the explore group, which
 * attaches its own. The record becomes the current HUD only as the last step, and the tour, enable
 * and fade hooks look it up there and do nothing without one. The bomb, tap button and explore
 * widgets may be null, so code that touches them has to check.
 */
#include "hud/hud.h"

#include <cmath>
#include <numbers>

#include "core/constants.h"
#include "core/display.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "hud/bomb_button.h"
#include "hud/explore_mode.h"
#include "hud/hud_internal.h"
#include "hud/level_tips.h"
#include "hud/pause_ui.h"
#include "hud/prompts.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/save_data.h"
#include "ui/action_button.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

constexpr int kHudZ = 1000;
constexpr double kKeyPictureScale = 0.6;

bool chinese() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }
double sw() { return displayConstants().FAKE_SCREEN_WIDTH; }
double sh() { return displayConstants().FAKE_SCREEN_HEIGHT; }

std::shared_ptr<AnimationWidget> picture(const std::string& desc) {
  return std::make_shared<AnimationWidget>(std::nullopt, desc);
}

std::shared_ptr<AnimationWidget> keyPicture(const std::string& desc, double x, double y) {
  auto w = picture(desc);
  if (Transform* t = w->transform()) t->setScale(kKeyPictureScale);
  w->setPos(x, y);
  return w;
}

// Null is skipped, which lets attachWidgets list the bomb, its key picture and the tap button
// without asking whether this level has them.
void addTo(HudUI& hud, const std::shared_ptr<UIRecord>& w) {
  if (w) UIManager::addWidget(w, hud.node());
}

void purgeFrom(HudUI& hud, const std::shared_ptr<UIRecord>& w) {
  if (w) UIManager::removeWidgetPurge(*w, hud.node());
}

// The star icons' left edges: over the three sockets of the slot at the top centre.
double starIconX(int i) {
  // The sockets lie 80 apart, the first centred 40 in from the slot's edge, and 32 steps back from
  // a centre to an icon's left edge. On a screen 1024 wide the slot starts at 392 and the icons at
  // 400, 480 and 560.
  const double slotLeft = sw() / 2 - 120;
  return slotLeft + 40 + 80 * i - 32;
}

void buildTopControls(HudUI& hud) {
  hud.topWidget = picture(HUD_SLOT_PICTURE);
  hud.topWidget->setAlignmentLeftTop();
  // The same x as slotLeft in starIconX: if only one of them changes, the icons leave their
  // sockets.
  hud.topWidget->setPos(sw() / 2 - 120, 4);
  hud.pauseButton =
      std::make_shared<Button>(std::nullopt, chinese() ? HUD_PAUSE_PICTURE_ZH : HUD_PAUSE_PICTURE);
  hud.pauseButton->setPos(hudPauseButtonPos());
  hud.pauseButton->clickHandler = std::function<bool()>(pauseButtonClicked);
  // The pointer over the button keeps the cursor.
  hud.pauseButton->enterHandler = [] { setBlockHidingMouse(true); };
  hud.pauseButton->leaveHandler = [] { setBlockHidingMouse(false); };
  const Vec2 r2 = hudR2PicturePos();
  hud.ouyaButtonTipR2 = keyPicture(HUD_R2_PICTURE, r2.x, r2.y);
}

// The bomb on the left edge, its L1 and R1 key picture below it.
void buildBombButton(HudUI& hud) {
  // Without the item both the button and its key picture stay null.
  if (!hasBombItem()) return;
  hud.bombButton = std::make_shared<BombButton>();
  const Vec2 size = hud.bombButton->getRect();
  hud.bombButton->setPos(8, 96);
  hud.bombButton->clickHandler = std::function<bool()>(bombButtonClicked);
  hud.ouyaButtonTipL1R1 = keyPicture(BOMB_L1R1_PICTURE, 8 + size.x / 2, 96 + size.y + 20);
}

// Levels 1-1 to 1-10 get the on-screen tap button. A HUD for any other level marks the button's
// tutorial as completed instead and saves that; an unset flag counts as not completed, and once it
// is set nothing is written again. onTapUp reads the same flag.
void buildTapButton(HudUI& hud) {
  if (hud.episode == 1 && hud.level <= 10) {
    hud.actionButton = std::make_shared<ActionButton>(std::nullopt, HUD_TAP_BUTTON_PICTURE);
    const bool fourThree = displayConstants().DISPLAY_RES == RES_NORMAL ||
                           displayConstants().DISPLAY_RES == RES_NORMAL_2048;
    // With margin 24 on a screen of 1024 by 768 the button stands at (872, 616).
    const double margin = fourThree ? 24 : 40;
    hud.actionButton->setPos(sw() - 128 - margin, sh() - 128 - margin);
    // The release handler is stored in the button itself, so it captures a plain pointer; a
    // shared_ptr would make the button own itself and never be freed.
    ActionButton* button = hud.actionButton.get();
    const int e = hud.episode, l = hud.level;
    hud.actionButton->pushHandler = [e, l] {
      hud_internal::recordTap(e, l);
      GameArbiter::quop();
    };
    hud.actionButton->releaseHandler = [button] {
      GameArbiter::quopRelease();
      button->dropOpacity();
    };
    return;
  }
  if (!isActionButtonTutorialCompleted().value_or(false)) {
    setActionButtonTutorialCompleted(true);
    persistSaveData(false);
  }
}

void buildStars(HudUI& hud) {
  for (int i = 0; i < 3; ++i) {
    hud.stars[i] = picture(HUD_STAR_PICTURE);
    hud.stars[i]->setAlignmentLeftTop();
    hud.stars[i]->setPos(starIconX(i), UDIM(0, 10.0 / 768).y);
    // Off until lightStars or enableHud turns the icon on from the star count.
    hud.stars[i]->enable(false);
  }
  // The list may hold fewer than three nodes. The index test keeps the read inside it, and the
  // indicators left over are linked to null.
  auto& starNodes = GameArbiter::getStarNodes();
  for (size_t i = 0; i < 3; ++i) {
    hud.indicators[i] = std::make_shared<StarIndicator>();
    hud.indicators[i]->linkStarNode(i < starNodes.size() ? starNodes[i].get() : nullptr);
    hud.indicators[i]->enable(false);
  }
}

void buildPrompts(HudUI& hud) {
  std::optional<std::string> tip = levelTip(hud.episode, hud.level);
  hud.tipPrompt = std::make_shared<TipPrompt>(tip);
  // Both prompts start outside the screen, the tip below the lower edge and the banner above the
  // upper one. doHudAfterCameratour sends them back to these same heights, so the values have to
  // change together.
  hud.tipPrompt->setPos(sw() / 2, UDIM(0, 1 + 83.0 / 768).y);
  // The prompt exists even without a tip, so the tour hooks can move it unchecked.
  if (!tip) hud.tipPrompt->setVisible(false);
  hud.levelPrompt = std::make_shared<LevelPrompt>(hud.episode, hud.level);
  hud.levelPrompt->setPos(sw() / 2, UDIM(0, -40.0 / 768).y);
}

// Until explore mode has been entered once, the lever appears from level 1-7 on: 1-6 gives false,
// 1-7 and 2-1 give true. After that it is offered everywhere, so going back to 1-3 shows it as
// well.
bool exploreOffered(int episode, int level) {
  return !isFirstTimeEnterExploreMode() || (episode == 1 && level >= 7) || episode > 1;
}

// Makes one half of the lever, mirrored, with its pivot 5 in from the left and half of
// anchorHeight down. At RES_16_9_768_1536 it stands in the top left corner, otherwise against the
// right edge, which is why the picture's width is read before placing it.
std::shared_ptr<Button> exploreLever(const char* desc, double anchorHeight) {
  auto b = std::make_shared<Button>(std::nullopt, desc);
  if (Sprite* s = b->sprite()) s->setFlipHorizontal(true);
  const bool wide = displayConstants().DISPLAY_RES == RES_16_9_768_1536;
  const Vec2 size = b->getRect();
  b->setPos(wide ? 0 : sw() - size.x, wide ? 0 : 110);
  if (Transform* t = b->transform()) t->setAnchor({5, anchorHeight / 2});
  return b;
}

// Tiles the mask to the exact screen size on touch devices, except at RES_16_9_768_1536, and
// stretches it otherwise. The mask has to be aligned left-top beforehand, since both ways place
// that corner.
void coverScreen(AnimationWidget& mask) {
  Sprite* s = mask.sprite();
  if (!s) return;
  const bool touch = device().isTouchDevice();
  if (touch && displayConstants().DISPLAY_RES != RES_16_9_768_1536) {
    s->setTiling(true);
    s->setDrawSize({sw(), sh()});
    mask.setPos(0, 0);
    return;
  }
  // Scaled a little beyond the screen, so the picture's light border falls outside it.
  const Vec2 px = s->contentSize();
  // The divisors below are the size less 3, so a picture of 3 pixels or fewer would give a
  // division by zero or a negative scale; such a mask is left as it is.
  if (px.x <= 3 || px.y <= 3) return;
  // For a 64 pixel wide picture on a 1024 wide screen the scale is 1024 / 61, about 16.8, which
  // draws it about 1074 wide. Shifted left by 1024 / 64 = 16 it reaches from -16 to about 1058.
  if (Transform* t = mask.transform()) t->setScale({sw() / (px.x - 3), sh() / (px.y - 3)});
  mask.setPos(-sw() / px.x, -sh() / px.y);
}

void buildExploreGroup(HudUI& hud) {
  // The whole group is built or none of it, and that is why enableHud and disableHud test
  // explorerButton alone before using both halves.
  if (!exploreOffered(hud.episode, hud.level)) return;
  hud.exploreMask = picture(HUD_MASK_PICTURE);
  hud.exploreMask->setAlignmentLeftTop();
  hud.exploreMask->setColor(0, 0, 0, 0.3);
  coverScreen(*hud.exploreMask);
  hud.exploreMask->enable(false);
  hud.explorerButton = exploreLever(HUD_EXPLORE_PICTURE, 80);
  const double height = hud.explorerButton->getRect().y;
  hud.endExploreButton = exploreLever(HUD_END_EXPLORE_PICTURE, height);
  if (Transform* t = hud.endExploreButton->transform())
    t->setRotation(-2 * std::numbers::pi / 3);  // folded away
  // A click on the half of the lever that is folded away does nothing.
  const int e = hud.episode, l = hud.level;
  // While exploring, the click returns true without a second entry or another analytics event. On
  // a real entry the first-time mark is dealt with last, and exploreOffered reads it for later
  // HUDs.
  hud.explorerButton->clickHandler = [e, l] {
    if (isExploring()) return true;
    analytics().logEvent(MAP_USED_EVENT, {std::to_string(e), std::to_string(l)});
    enterExploreMode();
    if (isFirstTimeEnterExploreMode()) enteredExploreMode();
    return true;
  };
  hud.endExploreButton->clickHandler = std::function<bool()>([] {
    exitExploreMode();
    return true;
  });
  hud.exploreTip = picture(chinese() ? HUD_EXPLORE_TIP_PICTURE_ZH : HUD_EXPLORE_TIP_PICTURE);
  hud.exploreTip->setPos(sw() / 2, sh() / 2);
  hud.exploreTip->enable(false);
  AnimationWidget* tip = hud.exploreTip.get();
  // The release goes on to explore mode's pan, which would drag on without it.
  hud.exploreTip->clickHandler = [tip] {
    tip->enable(false);
    return false;
  };
  hud.ouyaButtonTipL2 = keyPicture(HUD_L2_PICTURE, 28, 28);
  // The mask is added ahead of the levers, the tip and the key picture, and the whole group ahead
  // of the controls in attachWidgets.
  UIManager::lift_z_order_begin();
  for (const auto& w : std::initializer_list<std::shared_ptr<UIRecord>>{
           hud.exploreMask, hud.explorerButton, hud.endExploreButton, hud.exploreTip,
           hud.ouyaButtonTipL2})
    addTo(hud, w);
  UIManager::lift_z_order_end();
}

void attachWidgets(HudUI& hud) {
  // The slot is added before the star icons that lie in its sockets.
  UIManager::lift_z_order_begin();
  for (const auto& w : hud.indicators) addTo(hud, w);
  addTo(hud, hud.topWidget);
  addTo(hud, hud.bombButton);
  addTo(hud, hud.ouyaButtonTipL1R1);
  addTo(hud, hud.pauseButton);
  addTo(hud, hud.ouyaButtonTipR2);
  for (const auto& w : hud.stars) addTo(hud, w);
  addTo(hud, hud.tipPrompt);
  addTo(hud, hud.levelPrompt);
  addTo(hud, hud.actionButton);
  UIManager::lift_z_order_end();
}

// The tour and skip-level hooks switch setVisible through this, while enableHud and disableHud
// switch enable, so each pair undoes its own change.
template <class W>
void setShown(const std::shared_ptr<W>& w, bool shown) {
  if (w) w->setVisible(shown);
}

// The controls the tour hides and shows again.
void showTourControls(HudUI& hud, bool shown) {
  setShown(hud.pauseButton, shown);
  setShown(hud.ouyaButtonTipR2, shown);
  setShown(hud.topWidget, shown);
  setShown(hud.bombButton, shown);
  setShown(hud.ouyaButtonTipL1R1, shown);
  setShown(hud.explorerButton, shown);
  setShown(hud.endExploreButton, shown);
  setShown(hud.ouyaButtonTipL2, shown);
}

}  // namespace

Vec2 hudPauseButtonPos() { return {sw() - 100, -8}; }
Vec2 hudR2PicturePos() { return {sw() - 28, 28}; }

// The level's star nodes have to exist already, since buildStars links them. The key handler and
// the tap listeners are installed early, but they find the HUD through the module state, so they
// cannot reach the half-built record before setHud runs at the end.
HudUIPtr createHUD(int episode, int level) {
  auto hud = std::make_shared<HudUI>();
  hud->episode = episode;
  hud->level = level;
  Node* node = hud->node();
  node->setZOrder(kHudZ);
  node->setPosition({0, 0});
  hud->sprite = node->gameObject()->add<Sprite>();
  hud->sprite->setTiling(true);
  hud->sprite->setDrawSize({sw(), sh()});
  hud->sprite->setAlignment(SpriteAlignment::LeftTop);
  director().setKeyboardEnabled(true);
  // The token is kept because gameOver, levelClear and destroyHUD use it to remove exactly this
  // handler.
  hud->keys = SetEventCallback(onControllerHud);
  hud_internal::resetStarFlags();
  buildTopControls(*hud);
  buildBombButton(*hud);
  buildTapButton(*hud);
  hud_internal::registerTapListeners();
  buildStars(*hud);
  addTicker(*node->gameObject(), MOUSE_HIDER_TIMER_TYPE, [](UserComponent&) { mouseHiderStep(); });
  buildPrompts(*hud);
  buildExploreGroup(*hud);
  attachWidgets(*hud);
  hud_internal::registerLevelListeners();
  hud_internal::setHud(hud);
  return hud;
}

void destroyHUD(const HudUIPtr& hud) {
  if (!hud) return;
  // A menu still open over a level that goes (no way out of it leaves it so) goes with the
  // HUD's node; its key handler must not stay behind.
  if (const PauseUIPtr& menu = pauseUI(); menu && hudUI() == hud) closePauseUI(menu);
  // Listeners go before the widgets, so no level event reaches a HUD that is being taken apart.
  hud_internal::unregisterListeners();
  HudUI& h = *hud;
  purgeFrom(h, h.actionButton);
  purgeFrom(h, h.tipPrompt);
  purgeFrom(h, h.levelPrompt);
  for (const auto& w : h.stars) purgeFrom(h, w);
  for (const auto& w : h.indicators) purgeFrom(h, w);
  purgeFrom(h, h.topWidget);
  purgeFrom(h, h.pauseButton);
  purgeFrom(h, h.ouyaButtonTipR2);
  purgeFrom(h, h.explorerButton);
  purgeFrom(h, h.endExploreButton);
  purgeFrom(h, h.exploreMask);
  purgeFrom(h, h.ouyaButtonTipL2);
  purgeFrom(h, h.exploreTip);
  for (const auto& w : h.bombList) purgeFrom(h, w);
  h.bombList.clear();
  purgeFrom(h, h.bombButton);
  purgeFrom(h, h.ouyaButtonTipL1R1);
  h.screenMaskBitmapEx.reset();  // the white fade picture
  // The HUD's own handler goes with it, wherever it lies on the stack (after a death it is
  // gone already); handlers pushed by others stay.
  RemoveEventCallback(h.keys);
  h.keys = {};
  h.cleanup();
  // Another HUD may be the current one by now, and destroying an older record must not clear it.
  if (hudUI() == hud) hud_internal::setHud(nullptr);
}

void doHudBeforeCameratour() {
  HudUI* hud = hudUI().get();
  if (!hud) {
    logInfo("hudUI is NULL can not hide from hud");
    return;
  }
  showTourControls(*hud, false);
  // On a screen 768 high the banner slides from -40 to 27 and the tip board from 851 up to 695.
  hud->levelPrompt->moveTo(UDIM(0, 27.0 / 768).y);
  hud->tipPrompt->moveTo(UDIM(0, 1 - 73.0 / 768).y);
}

void doHudAfterCameratour() {
  HudUI* hud = hudUI().get();
  if (!hud) {
    logInfo("hudUI is NULL can not hide from hud");
    return;
  }
  showTourControls(*hud, true);
  hud->levelPrompt->moveTo(UDIM(0, -40.0 / 768).y);
  hud->tipPrompt->moveTo(UDIM(0, 1 + 83.0 / 768).y);
  // The indicators were built disabled and are switched on here, once the tour is over.
  for (const auto& i : hud->indicators) i->enable(true);
}

// The star slot stays in view, and the explore controls are hidden only outside the standard
// edition. Without a HUD the result is false.
bool doBeforeCheatLevel() {
  HudUI* hud = hudUI().get();
  if (!hud) return false;
  setShown(hud->pauseButton, false);
  setShown(hud->ouyaButtonTipR2, false);
  setShown(hud->bombButton, false);
  setShown(hud->ouyaButtonTipL1R1, false);
  if (!isStandardEdition()) {
    setShown(hud->explorerButton, false);
    setShown(hud->endExploreButton, false);
    setShown(hud->ouyaButtonTipL2, false);
  }
  return true;
}

void enableHud() {
  HudUI* hud = hudUI().get();
  if (!hud) return;
  hud->topWidget->enable(true);
  hud->pauseButton->enable(true);
  if (hud->bombButton) {
    hud->bombButton->enable(true);
    // disableHud stops the button's updates as well as disabling it, so both have to be undone.
    hud->bombButton->resumeUpdate();
    if (hud->ouyaButtonTipL1R1) hud->ouyaButtonTipL1R1->enable(true);
  }
  if (hud->explorerButton) {
    hud->endExploreButton->enable(true);
    hud->explorerButton->enable(true);
  }
  // Only icons whose flag is set come back: flags of true, true, false light the first two.
  for (size_t i = 0; i < 3; ++i) hud->stars[i]->enable(hudStarFlags()[i]);
}

void disableHud() {
  HudUI* hud = hudUI().get();
  if (!hud) return;
  hud->topWidget->enable(false);
  hud->pauseButton->enable(false);
  if (hud->bombButton) {
    hud->bombButton->enable(false);
    hud->bombButton->stopUpdate();
  }
  if (hud->ouyaButtonTipL1R1) hud->ouyaButtonTipL1R1->enable(false);
  if (hud->explorerButton) {
    hud->endExploreButton->enable(false);
    hud->explorerButton->enable(false);
  }
  for (const auto& s : hud->stars) s->enable(false);  // the flags stay
}

void attachUIBackground(const OverlayScreen& screen) {
  if (!screen.screen || !screen.bgMask || !screen.screen->node()) return;
  screen.bgMask->setColor(0, 0, 0, 0.65);
  screen.bgMask->setAlignmentLeftTop();
  // The overlay holds a plain pointer while a shared one is passed on. The mask must already be
  // owned by a shared_ptr, or shared_from_this throws.
  UIManager::addWidget(screen.bgMask->shared_from_this(), screen.screen->node());
}

void changeUIBackgroundZ(const OverlayScreen& screen, int zOrder) {
  if (screen.bgMask) screen.bgMask->setZ(zOrder);
}

void detachUIBackground(const OverlayScreen& screen) {
  if (!screen.screen || !screen.bgMask) return;
  UIManager::removeWidget(*screen.bgMask, screen.screen->node());
}

void showActionButtonTutorial(bool show) {
  HudUI* hud = hudUI().get();
  if (!hud) return;
  setShown(hud->actionFinger, show);
  setShown(hud->actionFingerSpark, show);
}

void createHUDWhiteFadeMask() {
  HudUI* hud = hudUI().get();
  // A picture already held is kept, so repeated calls load nothing until it has been dropped.
  if (!hud || hud->screenMaskBitmapEx) return;
  hud->screenMaskBitmapEx =
      resources().bitmap(displayConstants().BITMAP_FOLDER + HUD_WHITE_FADE_PICTURE);
}

void destroyHUDWhiteFadeMask() {
  if (HudUI* hud = hudUI().get()) hud->screenMaskBitmapEx.reset();
}

}  // namespace quop
