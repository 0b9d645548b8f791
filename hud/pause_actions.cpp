// The pause menu's opening (the HUD's pause button, its key, the window's loss of focus),
// its buttons and their ways out, and the results of social posts.
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/music_manager.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"
#include "engine/scene/window_focus.h"
#include "hud/hud.h"
#include "hud/level_entrance.h"
#include "hud/level_exits.h"
#include "hud/pause_ui.h"
#include "hud/pause_ui_internal.h"
#include "hud/tutorial_card.h"
#include "level/game_arbiter.h"
#include "persist/playtest_log.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop {
namespace {

constexpr const char* kClick = "UI_click";
// The pause button's press dip: down by this much of the screen height, and back.
constexpr double kDipDepth = 0.013;
constexpr double kDipDownSeconds = 0.15, kDipBackSeconds = 0.1;

bool chinese() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }

PauseUIPtr recordOf(PauseUI& ui) {
  return std::static_pointer_cast<PauseUI>(ui.shared_from_this());
}

// True for the open menu while no way out has started; then that way out owns the menu. A
// second click (on another button, or a key) during its slide-out does nothing.
bool takeWayOut(PauseUI& ui) {
  if (ui.leaving || !ui.node() || pauseUI().get() != &ui) return false;
  ui.leaving = true;
  return true;
}

void hooksReload() {
  GameArbiter::reloadCurrentLevel(true, doHudBeforeCameratour, doHudAfterCameratour);
}

// After the dip: the menu under the HUD, sliding in.
void showMenu(const PauseUIPtr& ui) {
  HudUI* hud = hudUI().get();
  if (!ui->node() || pauseUI() != ui) return;
  if (!hud) {
    // The level went meanwhile: nothing to pause over.
    destroyPauseUI(ui);
    return;
  }
  resetPauseUIWidgetsIn(*ui);
  UIManager::addWidget(ui, hud->node());
  hud->pauseButton->enable(false);
  animatePauseUIWidgetsIn(*ui, true);
}

void openMenu(HudUI& hud) {
  logInfo("Pause menu: open");
  hud.pauseButton->enable(false);
  AudioManager::play(kClick);
  disableHud();
  GameArbiter::pause(true);
  PauseUIPtr ui = createPauseUI();
  pause_internal::setPauseUI(ui);
  pause_internal::setControlLock(true);
  const Vec2 at = hudPauseButtonPos();
  const double down = at.y + kDipDepth * displayConstants().FAKE_SCREEN_HEIGHT;
  GameObject* button = hud.pauseButton->gameObject();
  std::weak_ptr<PauseUI> weak = ui;
  director().actions().push(std::make_unique<SequenceExecution>(
      button, executionList(std::make_unique<CallbackExecution>(
                                nullptr, [] { pause_internal::setControlLock(true); }),
                            std::make_unique<MoveToExecution>(button, kDipDownSeconds, at.x, down),
                            std::make_unique<MoveToExecution>(button, kDipBackSeconds, at.x, at.y),
                            std::make_unique<CallbackExecution>(nullptr, [weak] {
                              if (PauseUIPtr p = weak.lock()) showMenu(p);
                            }))));
}

void fadeOutStage(const PauseUI& ui) { MusicManager::fadeOutStage(ui.episode, 1.0, true); }

void slideOutTo(PauseUI& ui, std::function<void(const PauseUIPtr&)> end, bool restoreMusic) {
  resetPauseUIWidgetsOut(ui);
  std::weak_ptr<PauseUI> weak = recordOf(ui);
  animatePauseUIWidgetsOut(
      ui,
      [weak, end = std::move(end)] {
        if (PauseUIPtr p = weak.lock(); p && p->node()) end(p);
      },
      restoreMusic);
}

// A one-button dialog of a post's result.
void postDialog(const char* english, const char* chineseText) {
  auto dialog = chinese() ? std::make_shared<CommonDialog>(chineseText, "确定")
                          : std::make_shared<CommonDialog>(english, "OK");
  dialog->go();
}

void postFailed() { postDialog("Oh no... post failed!", "发送信息失败了"); }

}  // namespace

bool pauseButtonClicked() {
  HudUI* hud = hudUI().get();
  // One menu at a time; a pause button that is disabled does not open one by its key.
  if (!hud || !hud->pauseButton || pauseUI() || !hud->pauseButton->isEnabled()) return true;
  openMenu(*hud);
  return true;
}

void createPauseUILostFocus() {
  HudUI* hud = hudUI().get();
  if (!hud || !hud->pauseButton) return;
  if (GameArbiter::isGamePaused() || GameArbiter::cameratourState()) return;
  // Behind a tutorial card the level waits anyway, as during the tour; a menu opened under
  // the card would take the keys from it.
  if (pauseUI() || isIngameTutorialOpen()) return;
  openMenu(*hud);
}

void closePauseUI(const PauseUIPtr& ui) {
  if (!ui) return;
  if (HudUI* hud = hudUI().get()) UIManager::removeWidget(*ui, hud->node());
  destroyPauseUI(ui);
}

void onPauseResume(PauseUI& ui) {
  if (!takeWayOut(ui)) return;
  logInfo("Pause menu: resume");
  director().actions().suppressAll();
  ui.resumeWidget->enable(false);
  ui.resumeButton->enable(false);
  AudioManager::play(kClick);
  slideOutTo(
      ui,
      [](const PauseUIPtr& p) {
        GameArbiter::pause(false);
        closePauseUI(p);
        enableHud();
        setBlockHidingMouse(false);
      },
      true);
}

void onPauseRestart(PauseUI& ui) {
  if (!takeWayOut(ui)) return;
  logInfo("Pause menu: restart");
  // The one way out that lets running actions finish on their own.
  ui.resumeButton->enable(false);
  AudioManager::play(kClick);
  slideOutTo(
      ui,
      [](const PauseUIPtr& p) {
        const int e = p->episode, l = p->level;
        closePauseUI(p);
        enableHud();
        playTestRecordRetry(e, l);
        GameArbiter::retry();
        GameArbiter::clearCurrentLevelDeathCount();
        GameArbiter::pause(false);
        hooksReload();
        setBlockHidingMouse(false);
      },
      true);
}

void onPauseShop(PauseUI& ui) {
  if (!takeWayOut(ui)) return;
  logInfo("Pause menu: shop");
  director().actions().suppressAll();
  ui.shopButton->enable(false);
  AudioManager::play(kClick);
  fadeOutStage(ui);
  slideOutTo(ui, quitToEpisode, false);
  UIStack::setOverrideOnTitleState(MS_SHOP);
}

void onPauseQuit(PauseUI& ui) {
  if (!takeWayOut(ui)) return;
  logInfo("Pause menu: quit");
  ui.quitButton->enable(false);
  AudioManager::play(kClick);
  fadeOutStage(ui);
  director().actions().suppressAll();
  slideOutTo(ui, quitToEpisode, false);
}

void onPauseSkip(PauseUI& ui) {
  // A locked next level keeps the menu open: only the other roads are a way out.
  if (ui.leaving || !ui.node() || pauseUI().get() != &ui) return;
  logInfo("Pause menu: skip");
  AudioManager::play(kClick);
  director().actions().suppressAll();
  GameArbiter::clearRetryTimes();
  const LevelExit exit = levelExitAfter(ui.episode, ui.level);
  if (exit == LevelExit::LockedNextLevel) {
    showUnlockDialog();
    return;
  }
  ui.leaving = true;
  ui.skipButton->enable(false);
  switch (exit) {
    case LevelExit::NextLevel:
      // The level's music goes on into the next one.
      director().setKeyboardEnabled(false);
      slideOutTo(
          ui, [](const PauseUIPtr& p) { goNextLevel([p] { closePauseUI(p); }); }, true);
      break;
    case LevelExit::NextWorld:
      fadeOutStage(ui);
      slideOutTo(
          ui, [](const PauseUIPtr& p) { goNextWorld([p] { closePauseUI(p); }); }, false);
      break;
    default:
      fadeOutStage(ui);
      slideOutTo(ui, quitToEpisode, false);
      break;
  }
}

void quitToEpisode(const PauseUIPtr& ui) {
  GameArbiter::pause(false);
  GameArbiter::quitCurrentLevel();
  GameArbiter::resetGameEpisodeLevelIndex();
  replaceWithTitle();
  closePauseUI(ui);
  GameArbiter::clearRetryTimes();
}

void onPauseUIPostFBMessageEnd(bool succeeded) {
  if (succeeded)
    postDialog("Post facebook message\nsucceeded!", "发送信息成功");
  else
    postFailed();
}

void onPauseUIPostMessageEnd(bool succeeded) {
  lockPauseUI(false);  // an open menu only
  if (succeeded)
    postDialog("Post twitter message\nsucceeded!", "发送信息成功");
  else
    postFailed();
}

void onPauseUIPostMessageAuth(bool succeeded) {
  if (succeeded) return;
  lockPauseUI(false);
  postDialog("Twitter auth error.", "认证失败");
}

void setupPauseUI() {
  functions().define(LOST_FOCUS_ENTRY_POINT, [](CallArgs) -> Value {
    createPauseUILostFocus();
    return {};
  });
  const std::pair<const char*, void (*)(bool)> posts[] = {
      {PAUSE_POST_FB_END, onPauseUIPostFBMessageEnd},
      {PAUSE_POST_END, onPauseUIPostMessageEnd},
      {PAUSE_POST_AUTH, onPauseUIPostMessageAuth}};
  for (const auto& post : posts)
    functions().define(post.first, [fn = post.second](CallArgs args) -> Value {
      fn(arg(args, 0).asBool());
      return {};
    });
}

}  // namespace quop
