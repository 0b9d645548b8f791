// The results screen's ways off: NEXT, RESTART, SHOP and QUIT, the slide-out they share, the
// keys, and the outcomes of a post that the host reports.
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/music_manager.h"
#include "core/visual_actions.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/value.h"
#include "hud/hud.h"
#include "hud/level_entrance.h"
#include "hud/level_exits.h"
#include "hud/score_internal.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "persist/playtest_log.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop {
namespace {

using score_internal::state;

bool chinese() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }

// Off the HUD layer and destroyed: the screen's part of every way out.
void closeScreen() {
  // The local copy keeps the screen alive through both calls, because destroyScoreUI drops the
  // pointer held in state(). With no screen left it returns at once, so a second call does
  // nothing.
  ScoreUIPtr s = state().scoreUI;
  if (!s) return;
  UIManager::removeWidget(*s);
  destroyScoreUI(s);
}

// From the press that starts a slide-out no button of the screen acts any more.
void leave(ScoreUI& s) {
  // The click handlers test this flag first, so a press that still reaches one is ignored. The
  // shop button is disabled separately below because score_enableUIButton, which
  // resetScoreUIWidgetsOut calls, covers only NEXT, RESTART and QUIT.
  s.leaving = true;
  resetScoreUIWidgetsOut(s);
  if (s.shopButton) s.shopButton->enable(false);
}

void fadeOutMusic(const ScoreUI& s) { MusicManager::fadeOutStage(s.episode, 1.0, true); }

void onNext() {
  ScoreUIPtr s = state().scoreUI;
  if (!s || s->leaving) return;
  // During the show a press only completes it; the next one acts.
  const bool completed = state().scoreAnimationCompleted;
  // The flag is read before this call because the skip runs the tally's last step, which sets it.
  // Read afterwards, it would be true on the first press too, and that press would already leave
  // the screen.
  skipScoreUI();
  if (!completed) return;
  AudioManager::play("UI_click");
  switch (levelExitAfter(s->episode, s->level)) {
    case LevelExit::NextLevel:
      // Off until the next level is entered.
      director().setKeyboardEnabled(false);
      leave(*s);
      // No fade here, since the stage music goes on into the next level; hence true for
      // restoreMusic. The two cases that leave the world fade it and pass false.
      animateScoreUIWidgetsOut(
          *s, [] { goNextLevel(closeScreen); }, true);
      return;
    case LevelExit::LockedNextLevel: {
      // The screen is not left in this case: it stays up with its buttons working, and the
      // callback only repaints the balance, which an unlock may have changed. The callback holds a
      // raw pointer, so it goes through guarded.
      ScoreUI* p = s.get();
      showUnlockDialog(s->guarded([p] {
        score_internal::showText(*p->coinText, std::to_string(getCoinCount()), TEXT_ALIGN_RIGHT,
                                 true);
      }));
      return;
    }
    case LevelExit::NextWorld:
      leave(*s);
      fadeOutMusic(*s);
      animateScoreUIWidgetsOut(
          *s, [] { goNextWorld(closeScreen); }, false);
      return;
    case LevelExit::Title:
      leave(*s);
      fadeOutMusic(*s);
      animateScoreUIWidgetsOut(*s, quitToEpisode, false);
      return;
  }
}

void onRestart() {
  ScoreUIPtr s = state().scoreUI;
  if (!s || s->leaving) return;
  // Unlike NEXT, this acts on the first press. The skip comes first for two reasons: its steps
  // enable the buttons again, which leave must undo, and suppressAll would also cut short a
  // slide-out already queued. It also runs a pending cardAward, so the card's coins are kept.
  skipScoreUI();
  leave(*s);
  AudioManager::play("UI_click");
  // Copied by value, because closeScreen destroys the screen before playTestRecordRetry needs
  // them.
  const int e = s->episode, l = s->level;
  animateScoreUIWidgetsOut(
      *s,
      [e, l] {
        closeScreen();
        playTestRecordRetry(e, l);
        GameArbiter::pause(false);
        GameArbiter::reloadCurrentLevel(true, doHudBeforeCameratour, doHudAfterCameratour);
      },
      true);
  // This runs at the press. The callback above is only queued and reloads the level after the 0.25
  // s slide, so the count is cleared before the reload.
  GameArbiter::clearCurrentLevelDeathCount();
}

void onShop() {
  ScoreUIPtr s = state().scoreUI;
  if (!s || s->leaving) return;
  skipScoreUI();
  leave(*s);
  AudioManager::play("UI_click");
  fadeOutMusic(*s);
  animateScoreUIWidgetsOut(*s, quitToEpisode, false);
  // SHOP leaves for the title just as QUIT does; this override is the only difference. It is set
  // at the press, so it is already in place when quitToEpisode brings up the title at the end of
  // the slide.
  UIStack::setOverrideOnTitleState(MS_SHOP);
}

void onQuit() {
  ScoreUIPtr s = state().scoreUI;
  if (!s || s->leaving) return;
  // As in onRestart, the skip has to come before leave and before the slide-out is queued.
  skipScoreUI();
  leave(*s);
  AudioManager::play("UI_click");
  fadeOutMusic(*s);
  animateScoreUIWidgetsOut(*s, quitToEpisode, false);
}

void showPostDialog(const char* english, const char* zh) {
  auto dialog = std::make_shared<CommonDialog>(chinese() ? zh : english, chinese() ? "确定" : "OK");
  dialog->go();
}

constexpr const char* kPostFailed = "Oh no... post failed!";
constexpr const char* kPostFailedZh = "发送信息失败了";
constexpr const char* kPostSucceededZh = "发送信息成功";

}  // namespace

namespace score_internal {
// The wrapper returns true even when the handler ignored the press, for example while the screen
// is leaving.
void wireScoreButtons(ScoreUI& s) {
  auto claim = [](void (*f)()) {
    return ClickHandler([f] {
      f();
      return true;
    });
  };
  s.nextButton->clickHandler = claim(onNext);
  s.restartButton->clickHandler = claim(onRestart);
  s.shopButton->clickHandler = claim(onShop);
  s.quitButton->clickHandler = claim(onQuit);
}
}  // namespace score_internal

// Locks out the keys, slides the whole screen away in 0.25 s and then runs func, which closes the
// screen or hands that on. Nothing here lifts the lock again; the next createScoreUI resets it
// with the rest of the state.
void animateScoreUIWidgetsOut(ScoreUI& screen, std::function<void()> func, bool restoreMusic) {
  state().scoreUIControlLock = true;
  if (restoreMusic) MusicManager::restore();
  if (displayConstants().DISPLAY_RES == RES_16_9_768_1536 && screen.bgMask) {
    // The mask fitted to the view once more, at the root's origin.
    auto fitted = makeModalMask();
    if (Transform* from = fitted->transform(); from && screen.bgMask->transform())
      screen.bgMask->transform()->setScale(from->scale());
    screen.bgMask->setPos(fitted->getPos());
    // The helper mask only lent its scale and position and was never added to the UI, so it has to
    // be cleaned up by hand.
    fitted->cleanup();
  }
  // y grows downwards, so the screen goes off the top: on a view 768 high it ends at -768. It came
  // in from below, so it travels upwards both times.
  const double up = -displayConstants().FAKE_SCREEN_HEIGHT;
  director().actions().push(std::make_unique<SequenceExecution>(
      screen.gameObject(),
      executionList(std::make_unique<MoveToExecution>(screen.gameObject(), 0.25, 0, up),
                    std::make_unique<CallbackExecution>(nullptr, std::move(func)))));
}

void quitToEpisode() {
  closeScreen();
  GameArbiter::pause(false);
  GameArbiter::quitCurrentLevel();
  GameArbiter::resetGameEpisodeLevelIndex();
  replaceWithTitle();
}

void onControllerScore(const Event& event) {
  ScoreUI* s = state().scoreUI.get();
  if (!s || state().scoreUIControlLock || event.type != EventType::KeyUp) return;
  const int k = event.keycode;
  if (k == OUYA_KEY_RIGHT || k == KEY_RIGHT) {
    // Positions run from 1 to 4 and wrap round: 2 gives 3, and 4 gives 4 % 4 + 1 = 1.
    s->selected = s->selected % 4 + 1;
    refreshScoreButton();
  } else if (k == OUYA_KEY_LEFT || k == KEY_LEFT) {
    // The same step to the left: 1 gives 3 % 4 + 1 = 4, and 4 gives 6 % 4 + 1 = 3.
    s->selected = (s->selected + 2) % 4 + 1;
    refreshScoreButton();
  } else if (k == OUYA_KEY_O || k == KEY_ENTER) {
    // As a click would: a disabled button does nothing.
    TextButton* b = s->menuButton(s->selected);
    if (b && b->isEnabled() && b->clickHandler) {
      // Called through a copy, so that the callable outlives the button should the press tear the
      // screen down.
      ClickHandler handler = b->clickHandler;
      handler();
    }
  }
}

void onScoreUIPostFBMessageEnd(bool succeeded) {
  if (succeeded)
    showPostDialog("Post facebook message\nsucceeded!", kPostSucceededZh);
  else
    showPostDialog(kPostFailed, kPostFailedZh);
}

void onScoreUIPostMessageEnd(bool succeeded) {
  // The wait is over with either outcome, so the lock goes before the dialog appears.
  lockScoreUI(false);
  if (succeeded)
    showPostDialog("Post twitter message\nsucceeded!", kPostSucceededZh);
  else
    showPostDialog(kPostFailed, kPostFailedZh);
}

void onScoreUIPostMessageAuth(bool succeeded) {
  // Success is silent and leaves the lock on; onScoreUIPostMessageEnd lifts it when the post
  // itself ends.
  if (succeeded) return;
  lockScoreUI(false);
  showPostDialog("Twitter auth error.", "认证失败");
}

void defineScorePostEntryPoints() {
  const std::pair<const char*, void (*)(bool)> entries[] = {
      {ON_SCORE_UI_POST_FB_MESSAGE_END, onScoreUIPostFBMessageEnd},
      {ON_SCORE_UI_POST_MESSAGE_END, onScoreUIPostMessageEnd},
      {ON_SCORE_UI_POST_MESSAGE_AUTH, onScoreUIPostMessageAuth}};
  for (const auto& entry : entries) {
    // The function pointer is copied out so that the lambda holds nothing of the entries array,
    // which is gone once this function returns.
    auto* f = entry.second;
    functions().define(entry.first, [f](CallArgs args) -> Value {
      f(arg(args, 0).truthy());
      return {};
    });
  }
}

}  // namespace quop
