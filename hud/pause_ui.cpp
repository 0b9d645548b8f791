// The pause menu's build, its slides in and out, its lock and its key map.
#include "hud/pause_ui.h"

#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/module_state.h"
#include "core/music_manager.h"
#include "core/user_component_types.h"
#include "core/visual_actions.h"
#include "engine/base/time.h"
#include "engine/gfx/render.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "hud/hud.h"
#include "hud/pause_ui_internal.h"
#include "hud/prompts.h"
#include "level/game_arbiter.h"
#include "persist/editions.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

// The record in pauseUI is the one whose key handler acts and the one lockPauseUI,
// refreshPauseButton and onControllerPause work on. While lock is set onControllerPause drops its
// events; the slides set it and their last step clears it again.
struct State {
  PauseUIPtr pauseUI;
  bool lock = false;
};
State& state() { return resettableState<State>("hud.pauseUI"); }

// L is the twelfth letter, so its code is KEY_A + 11; this counts on the letter codes running
// without a gap.
constexpr int KEY_L = KEY_A + 11;
constexpr const char* kEnglishFont = "showcard_30.yaml";
// The Chinese labels are drawn in white like the English ones: a light gold would vanish on
// our orange buttons.
constexpr Color kChineseInk{1, 1, 1, 1};
constexpr double kKeyPictureScale = 0.6;
// The banner's rest above the screen and its place while the menu is open.
constexpr double kBannerParkedY = -40.0 / 768;
constexpr double kBannerShownY = 27.0 / 768;

bool chinese() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }
double sw() { return displayConstants().FAKE_SCREEN_WIDTH; }
double sh() { return displayConstants().FAKE_SCREEN_HEIGHT; }

std::shared_ptr<AnimationWidget> picture(const std::string& desc) {
  return std::make_shared<AnimationWidget>(std::nullopt, desc);
}

// A null chineseText keeps the English label in both languages, as SHOP does. The Chinese label
// starts without text so that setText can give it its colour and alignment.
std::shared_ptr<TextButton> textButton(const char* english, const char* chineseText) {
  std::shared_ptr<CustomFontLabel> label;
  if (chinese() && chineseText) {
    label = std::make_shared<CustomFontLabel>(std::nullopt, CHINESE_FONT);
    label->setText(chineseText, kChineseInk, TEXT_ALIGN_LEFT);
  } else {
    label = std::make_shared<CustomFontLabel>(english, kEnglishFont);
  }
  return std::make_shared<TextButton>(BLANK_BUTTON_PICTURE, label);
}

// Left edges of the row's buttons as fractions of the design width. The wide classes move
// QUIT, SKIP and RESTART a little right; SHOP stands at the same place everywhere.
struct Row {
  double quit, skip, restart;
};
constexpr double kShopX = 0.27;
constexpr double kRowY = 0.78;
// The distributor edition is tested first, so its positions hold on the wide screens too.
Row rowPositions() {
  if (persistSwitches().distributorEdition) return {0.04, 0.52, 0.765};
  const int res = displayConstants().DISPLAY_RES;
  if (res == RES_16_10_768_1536 || res == RES_16_9_768_1536) return {0.035, 0.53, 0.775};
  return {0.023, 0.516, 0.762};
}

// A button on its grass plate: the plate's grass under the button's foot.
void place(TextButton& button, AnimationWidget* plate, double fx) {
  // The point is the button's upper left corner, since y grows downwards here. A button 100 wide
  // and 40 high at (x, y) puts its plate at (x + 50, y + 52): centred under it, 12 units below its
  // foot.
  const Vec2 at = UDIM(fx, kRowY), size = button.getRect();
  button.setPos(at);
  if (plate) plate->setPos(at.x + size.x / 2, at.y + size.y + 12);
}

// Makes and positions the parts without attaching any; attachParts does that next. Each button
// gets its label before place is called, because place reads the button's size.
void buildParts(PauseUI& ui) {
  ui.resumePlate = picture(PAUSE_PLATE_PICTURE);
  // In the distributor edition this plate stays null and SHOP stands without grass; place,
  // attachParts and destroyPauseUI each test for that.
  if (!persistSwitches().distributorEdition) ui.socialPlate = picture(PAUSE_PLATE_PICTURE);
  ui.skipPlate = picture(PAUSE_PLATE_PICTURE);
  ui.quitPlate = picture(PAUSE_PLATE_PICTURE);
  ui.pausePic = picture(chinese() ? PAUSE_TITLE_PICTURE_ZH : PAUSE_TITLE_PICTURE);
  ui.pausePic->setPos(UDIM(512.0 / 1024, 374.0 / 768));
  ui.levelPrompt = std::make_shared<LevelPrompt>(ui.episode, ui.level);
  ui.levelPrompt->setPos(sw() / 2, UDIM(0, kBannerParkedY).y);
  ui.resumeButton = textButton("RESTART", "重玩本关");
  ui.shopButton = textButton("SHOP", nullptr);
  ui.quitButton = textButton("QUIT", "退出");
  ui.skipButton = textButton("SKIP", "跳过本关");
  const Row row = rowPositions();
  place(*ui.quitButton, ui.quitPlate.get(), row.quit);
  place(*ui.shopButton, ui.socialPlate.get(), kShopX);
  place(*ui.skipButton, ui.skipPlate.get(), row.skip);
  place(*ui.resumeButton, ui.resumePlate.get(), row.restart);
  // Resume stands where the HUD's pause button stands, its key picture beside it.
  ui.resumeWidget = std::make_shared<Button>(std::nullopt, PAUSE_RESUME_PICTURE);
  ui.resumeWidget->setPos(hudPauseButtonPos());
  ui.ouyaButtonTipR2 = picture(HUD_R2_PICTURE);
  if (Transform* t = ui.ouyaButtonTipR2->transform()) t->setScale(kKeyPictureScale);
  ui.ouyaButtonTipR2->setPos(hudR2PicturePos());
}

// Adds the parts to the menu's node. The mask is left out on purpose: it joins only when the slide
// in has ended. The waiting picture is added apart from the others and gets its own fixed z order.
void attachParts(PauseUI& ui) {
  Node* node = ui.node();
  UIManager::lift_z_order_begin();
  for (const auto& w : std::initializer_list<std::shared_ptr<UIRecord>>{
           ui.levelPrompt, ui.pausePic, ui.resumePlate, ui.resumeButton, ui.socialPlate,
           ui.quitPlate, ui.quitButton, ui.skipPlate, ui.skipButton, ui.resumeWidget,
           ui.ouyaButtonTipR2, ui.shopButton})
    if (w) UIManager::addWidget(w, node);
  UIManager::lift_z_order_end();
  UIManager::addWidget(ui.backgroundWaiting, node);
  ui.backgroundWaiting->setZ(PAUSE_WAITING_Z);
}

// The menu owns its buttons and they own these handlers, so a strong pointer here would be a cycle
// that keeps the menu from being freed. The pointer locked for the call keeps the record in memory
// even when the handler destroys the menu. The click counts as taken either way.
void handButtons(const PauseUIPtr& ui) {
  std::weak_ptr<PauseUI> weak = ui;
  auto on = [weak](void (*handler)(PauseUI&)) {
    return [weak, handler] {
      if (PauseUIPtr p = weak.lock()) handler(*p);
      return true;
    };
  };
  ui->resumeWidget->clickHandler = on(onPauseResume);
  ui->resumeButton->clickHandler = on(onPauseRestart);
  ui->shopButton->clickHandler = on(onPauseShop);
  ui->quitButton->clickHandler = on(onPauseQuit);
  ui->skipButton->clickHandler = on(onPauseSkip);
}

// currIndex counts from 1 and the list from 0: with currIndex 4 the cursor shows at i = 3,
// RESTART.
void refresh(PauseUI& ui) {
  for (int i = 0; i < 4; ++i)
    if (ui.pauseMenuList[i]) ui.pauseMenuList[i]->showCursor(i + 1 == ui.currIndex);
}

// RESTART, resume, QUIT and SKIP on or off (SHOP keeps its state through the slides).
void enableFour(PauseUI& ui, bool on) {
  ui.resumeButton->enable(on);
  ui.resumeWidget->enable(on);
  ui.quitButton->enable(on);
  ui.skipButton->enable(on);
}

void showPictures(PauseUI& ui, bool shown) {
  ui.ouyaButtonTipR2->enable(shown);
  ui.pausePic->enable(shown);
}

// Puts the banner back at -40/768 of the height, above the upper edge, and hides it until the next
// arrival.
void parkBanner(PauseUI& ui) {
  ui.levelPrompt->setPos(sw() / 2, UDIM(0, kBannerParkedY).y);
  ui.levelPrompt->setVisible(false);
}

OverlayScreen overlay(PauseUI& ui) { return {&ui, ui.bgMask.get()}; }

// A callback of the menu's timed actions: it does nothing once the menu is gone.
std::function<void()> whileThere(PauseUI& ui, std::function<void(PauseUI&)> fn) {
  // The record must already be owned by a shared_ptr, or shared_from_this throws. The node is
  // tested as well because another owner can keep the record after destroyPauseUI has cleaned it
  // up.
  std::weak_ptr<PauseUI> weak = std::static_pointer_cast<PauseUI>(ui.shared_from_this());
  return [weak, fn = std::move(fn)] {
    if (PauseUIPtr p = weak.lock(); p && p->node()) fn(*p);
  };
}

void onKey(PauseUI& ui, int k) {
  // These keys resume whatever the focus is on; they go through the button so that disabling it
  // also stops them.
  if (k == OUYA_KEY_A || k == KEY_BACKSPACE || k == OUYA_KEY_R2 || k == KEY_L) {
    if (ui.resumeWidget->isEnabled()) ui.resumeWidget->press();
  } else if (k == OUYA_KEY_RIGHT || k == KEY_RIGHT) {
    // Steps right with a wrap: 1 gives 2, and 4 gives 4 % 4 + 1 = 1.
    ui.currIndex = ui.currIndex % 4 + 1;
    refresh(ui);
  } else if (k == OUYA_KEY_LEFT || k == KEY_LEFT) {
    // Adding 2 to a count from 1 is one step left modulo 4, without a negative operand: 3 gives 5
    // % 4 + 1 = 2, and 1 gives 3 % 4 + 1 = 4.
    ui.currIndex = (ui.currIndex + 2) % 4 + 1;
    refresh(ui);
  } else if (k == OUYA_KEY_O || k == KEY_ENTER) {
    // A button the menu's lock disabled is not clicked by its key either.
    TextButton* focused = ui.pauseMenuList[ui.currIndex - 1].get();
    if (focused && focused->isEnabled()) focused->press();
  }
}

}  // namespace

const PauseUIPtr& pauseUI() { return state().pauseUI; }
bool pauseUIControlLock() { return state().lock; }

namespace pause_internal {
void setPauseUI(PauseUIPtr ui) { state().pauseUI = std::move(ui); }
void setControlLock(bool lock) { state().lock = lock; }
}  // namespace pause_internal

// The caller has to store the result with setPauseUI before its keys work, then reset it and slide
// it in. The mask is made here but belongs to no node yet, which destroyPauseUI allows for.
PauseUIPtr createPauseUI() {
  auto ui = std::make_shared<PauseUI>();
  ui->episode = GameArbiter::getGameEpisodeIndex();
  ui->level = GameArbiter::getGameLevelIndex();
  Node* node = ui->node();
  node->setZOrder(PAUSE_UI_Z);
  ui->bgMask = makeModalMask();
  ui->backgroundWaiting = picture(PAUSE_WAITING_PICTURE);
  ui->backgroundWaiting->setPos(UDIM(0.5, 0.5));
  ui->backgroundWaiting->enable(false);
  // The ticker sits on a part the menu owns, so it too holds the menu weakly.
  std::weak_ptr<PauseUI> spinning = ui;
  addTicker(*ui->backgroundWaiting->gameObject(), GENERIC_USERSCRIPT_TYPE,
            [spinning](UserComponent&) {
              PauseUIPtr p = spinning.lock();
              // Time counts only while the picture is enabled, so waitingSeconds runs from the
              // moment lockPauseUI zeroed it.
              if (!p || !p->backgroundWaiting->isEnabled()) return;
              p->waitingSeconds += FIXED_UPDATE_INTERVAL;
              if (Transform* t = p->backgroundWaiting->transform())
                t->setRotation(4 * p->waitingSeconds);
            });
  // Nothing of the HUD under the menu reacts while it is shown.
  ui->input = node->gameObject()->add<EventReceiver>();
  ui->input->setBox(0, 0, sw(), sh());
  ui->input->onMouse = [](EventReceiver&, const Event&) { return true; };
  buildParts(*ui);
  attachParts(*ui);
  handButtons(ui);
  // The list follows the row from left to right (0.023, 0.27, 0.516, 0.762 on the standard
  // screens), so the arrow keys move the cursor the way they point. Another order here would make
  // it jump about.
  ui->pauseMenuList = {ui->quitButton, ui->shopButton, ui->skipButton, ui->resumeButton};
  ui->currIndex = 4;
  std::weak_ptr<PauseUI> weak = ui;
  ui->keys = SetEventCallback([weak](const Event& e) {
    // Only the menu that pushed it: a record that is gone does nothing.
    if (PauseUIPtr p = weak.lock(); p && p == state().pauseUI) onControllerPause(e);
  });
  refresh(*ui);
  return ui;
}

// Takes the menu down from the outside in: the key handler, the parts, the node, and last the
// module state. A null pointer is accepted.
void destroyPauseUI(const PauseUIPtr& ui) {
  if (!ui) return;
  // Its own handler, wherever it lies: a dialog's pushed over it stays.
  RemoveEventCallback(ui->keys);
  ui->keys = {};
  if (Node* node = ui->node()) {
    for (const auto& w : std::initializer_list<std::shared_ptr<UIRecord>>{
             ui->levelPrompt, ui->pausePic, ui->resumePlate, ui->resumeButton, ui->socialPlate,
             ui->quitPlate, ui->quitButton, ui->skipPlate, ui->skipButton, ui->resumeWidget,
             ui->ouyaButtonTipR2, ui->shopButton, ui->backgroundWaiting})
      if (w) UIManager::removeWidgetPurge(*w, node);
    // The mask joins the node only at the end of the slide in and is detached before the slide
    // out, so it may be unattached here and then has to be cleaned up directly.
    if (UIManager::hasWidget(*ui->bgMask, node))
      UIManager::removeWidgetPurge(*ui->bgMask, node);
    else
      ui->bgMask->cleanup();
  }
  ui->cleanup();
  // The pointer and the lock are cleared only if this menu is the stored one, so another open menu
  // keeps both. The argument may be the very reference pauseUI() returns, which the reset empties;
  // do not read it afterwards.
  if (state().pauseUI == ui) {
    state().pauseUI.reset();
    state().lock = false;
  }
}

// The starting pose, to be set before animatePauseUIWidgetsIn: one and a half screen heights down,
// 1152 on a height of 768, with the four buttons off so that the moving panel cannot be clicked
// through them.
void resetPauseUIWidgetsIn(PauseUI& ui) {
  ui.node()->setPosition({0, 1.5 * sh()});
  parkBanner(ui);
  enableFour(ui, false);
  showPictures(ui, false);
}

// Queues three steps: set the lock, move the node to (0, 0), then run arrived. The lock is set by
// the first step and not by the call itself, so until that step runs it is as the caller left it.
void animatePauseUIWidgetsIn(PauseUI& ui, bool duckMusic) {
  if (duckMusic) MusicManager::duck();
  // Runs when the panel stands still: the banner begins its own slide, the buttons come on, the
  // mask is attached and keys are let in. If the menu was destroyed during the slide nothing here
  // runs; destroyPauseUI clears the lock of a stored menu itself.
  auto arrived = whileThere(ui, [](PauseUI& p) {
    p.levelPrompt->setVisible(true);
    p.levelPrompt->moveTo(UDIM(0, kBannerShownY).y);
    enableFour(p, true);
    showPictures(p, true);
    attachUIBackground(overlay(p));
    state().lock = false;
  });
  director().actions().push(std::make_unique<SequenceExecution>(
      ui.gameObject(),
      executionList(std::make_unique<CallbackExecution>(nullptr, [] { state().lock = true; }),
                    std::make_unique<MoveToExecution>(ui.gameObject(), PAUSE_SLIDE_SECONDS, 0, 0),
                    std::make_unique<CallbackExecution>(nullptr, arrived))));
}

// Undoes what arrived set up, before the slide out. The mask hangs on the menu's node, so it is
// detached first or it would travel up with the panel.
void resetPauseUIWidgetsOut(PauseUI& ui) {
  enableFour(ui, false);
  showPictures(ui, false);
  parkBanner(ui);
  detachUIBackground(overlay(ui));
}

// Unlike the slide in, this sets the lock at once, so no key can start a second action before the
// queue runs.
void animatePauseUIWidgetsOut(PauseUI& ui, std::function<void()> endCallback, bool restoreMusic) {
  state().lock = true;
  if (restoreMusic) MusicManager::restore();
  // One full screen height up, just out of view.
  const Vec2 up = UDIM(0, -1);
  // The end action destroys the menu, so the lock is cleared in the same step.
  auto end = [endCallback = std::move(endCallback)] {
    // The callback may be empty. The step touches only the callback and the module state, not the
    // menu, so it needs no whileThere.
    if (endCallback) endCallback();
    state().lock = false;
  };
  director().actions().push(std::make_unique<SequenceExecution>(
      ui.gameObject(), executionList(std::make_unique<MoveToExecution>(
                                         ui.gameObject(), PAUSE_SLIDE_SECONDS, up.x, up.y),
                                     std::make_unique<CallbackExecution>(nullptr, end))));
}

// This is separate from the state's lock, which it leaves alone: while the waiting picture spins
// the arrow keys still move the cursor, and the confirm and resume keys are stopped by the
// disabled buttons. Unlocking enables all five buttons. Does nothing without an open menu.
void lockPauseUI(bool lock) {
  PauseUI* ui = state().pauseUI.get();
  if (!ui || !ui->node()) return;
  ui->shopButton->enable(!lock);
  enableFour(*ui, !lock);
  showPictures(*ui, !lock);
  // While locked the mask is given 10000, below the waiting picture's 15000, so the picture stays
  // visible over it.
  changeUIBackgroundZ(overlay(*ui), lock ? 10000 : 0);
  ui->backgroundWaiting->enable(lock);
  // Four radians a second from the moment of locking.
  ui->waitingSeconds = 0;
  if (Transform* t = ui->backgroundWaiting->transform()) t->setRotation(0);
}

void refreshPauseButton() {
  if (PauseUI* ui = state().pauseUI.get()) refresh(*ui);
}

// Acting on key-up makes one press count once, however long the key is held.
void onControllerPause(const Event& event) {
  PauseUI* ui = state().pauseUI.get();
  if (!ui || !ui->node() || event.type != EventType::KeyUp || state().lock) return;
  onKey(*ui, event.keycode);
}

}  // namespace quop
