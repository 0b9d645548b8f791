// The HUD's side of play: its reactions to the level runtime's listener lists, its key map
// and the cursor auto-hide.
#include <algorithm>
#include <cmath>

#include "core/execution.h"
#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/platform.h"
#include "engine/scene/value.h"
#include "hud/bomb_button.h"
#include "hud/explore_mode.h"
#include "hud/hud_internal.h"
#include "hud/pause_ui.h"
#include "hud/prompts.h"
#include "hud/score_ui.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "persist/playtest_log.h"
#include "ui/action_button.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

// What outlasts a single HUD: the current record, the star flags and the input state. The record
// is shared, so clearing hud only drops this reference to it.
struct State {
  HudUIPtr hud;
  std::array<bool, 3> isGotStar{};
  // The cursor auto-hide.
  double stillTime = 0;
  // reported is the latest position from the input router, seen the one the last unblocked hider
  // step compared.
  Vec2 reported{}, seen{};
  bool hidden = false, block = false;
  // The bomb chord's keys, held across HUDs.
  bool l1Pressed = false, r1Pressed = false;
};
State& state() { return resettableState<State>("hud.hud"); }

// Null without a HUD and on levels that have no tap button.
ActionButton* tapButton() { return state().hud ? state().hud->actionButton.get() : nullptr; }

// Lights the icons from the left by count, not by which star was taken: 2 gives true, true, false,
// and 5 is cut to 3. The flags are stored even without a HUD, and enableHud reads them when it
// brings the icons back.
void lightStars(int count) {
  HudUI* hud = state().hud.get();
  const int n = std::clamp(count, 0, 3);
  for (int i = 0; i < 3; ++i) {
    state().isGotStar[i] = i < n;
    if (hud) hud->stars[i]->enable(i < n);
  }
}

void gameOver() {
  logInfo("hudOnGameOver");
  // Comes before the push below, so that the reload is not among the suppressed actions.
  director().actions().suppressAll();
  GameArbiter::pause(true);
  const int e = GameArbiter::getGameEpisodeIndex(), l = GameArbiter::getGameLevelIndex();
  playTestRecordDeath(e, l);
  playTestFailedLevel(e, l);
  // The HUD's own handler, not whatever lies on top.
  if (HudUI* hud = state().hud.get()) {
    RemoveEventCallback(hud->keys);
    hud->keys = {};
  }
  // The reload is queued as an action instead of running inside this listener call, which comes
  // from the level about to be reloaded. The pause is lifted first.
  director().actions().push(std::make_unique<CallbackExecution>(nullptr, [] {
    GameArbiter::pause(false);
    GameArbiter::reloadCurrentLevel(false);
    GameArbiter::currentLevelDie();
  }));
}

void levelClear() {
  logInfo("hudOnLevelClear");
  GameArbiter::pause(true);
  GameArbiter::clearCurrentLevelDeathCount();
  const int e = GameArbiter::getGameEpisodeIndex(), l = GameArbiter::getGameLevelIndex();
  playTestEndLevel(e, l, GameArbiter::getStarCount());
  State& s = state();
  if (s.hidden) {
    // Shown again for the score screen; the hider step would bring the cursor back only after a
    // movement.
    s.hidden = false;
    platform().setMouseCursorVisible(true);
  }
  if (HudUI* hud = s.hud.get()) {
    RemoveEventCallback(hud->keys);
    hud->keys = {};
  }
  // On the HUD layer, above the HUD (not under its node).
  ScoreUIPtr screen = createScoreUI(e);
  UIManager::addWidget(screen);
  // Reset comes before the animation that brings the widgets in. The HUD stays in existence behind
  // the screen and is only disabled.
  resetScoreUIWidgetsIn(*screen);
  animateScoreUIWidgetsIn(*screen, true);
  disableHud();
}

// Finds the indicator by the address of its linked node and turns it off. The icons in the slot
// are not touched here; they follow the count through lightStars.
void starDestroyed(Node* starNode) {
  HudUI* hud = state().hud.get();
  if (!hud || !starNode) return;
  for (const auto& i : hud->indicators)
    if (i->getLinkedStarNode() == starNode) {
      i->enable(false);
      return;
    }
}

// The static keeps one Function for the whole run, so unregisterListeners passes the same pointer
// that was registered; the other listener getters work the same way. The button is looked up at
// each call, so the listener holds no pointer into an old HUD.
const Function* onTapDown() {
  static const Function* f = functions().define("hud.onTapDown", [](CallArgs) -> Value {
    if (ActionButton* b = tapButton()) b->setToPushed();
    return {};
  });
  return f;
}

const Function* onTapUp() {
  static const Function* f = functions().define("hud.onTapUp", [](CallArgs) -> Value {
    if (ActionButton* b = tapButton()) {
      b->setToReleased();
      // Until the tutorial counts as completed, this listener leaves the button's opacity alone
      // after a tap.
      if (isActionButtonTutorialCompleted().value_or(false)) b->dropOpacity();
    }
    return {};
  });
  return f;
}

const Function* hudOnStarChanged() {
  static const Function* f = functions().define("hud.hudOnStarChanged", [](CallArgs a) -> Value {
    // A call without a count reads as 0 and turns all three icons off.
    lightStars(a.size() > 0 ? static_cast<int>(a[0].asNumber()) : 0);
    return {};
  });
  return f;
}

const Function* hudOnGameOver() {
  static const Function* f = functions().define("hud.hudOnGameOver", [](CallArgs) -> Value {
    gameOver();
    return {};
  });
  return f;
}

const Function* hudOnLevelClear() {
  static const Function* f = functions().define("hud.hudOnLevelClear", [](CallArgs) -> Value {
    levelClear();
    return {};
  });
  return f;
}

const Function* hudOnStarDestroyed() {
  static const Function* f = functions().define("hud.hudOnStarDestroyed", [](CallArgs a) -> Value {
    starDestroyed(a.size() > 0 ? a[0].asNode() : nullptr);
    return {};
  });
  return f;
}

bool isTapKey(int k) {
  return k == OUYA_KEY_O || k == OUYA_KEY_U || k == OUYA_KEY_Y || k == OUYA_KEY_A || k == KEY_SPACE;
}
// Letter codes are counted from KEY_A and so rely on being consecutive: L comes 11 after A.
constexpr int KEY_L = KEY_A + 11, KEY_P = KEY_A + 15, KEY_Q = KEY_A + 16;
bool isL1(int k) { return k == OUYA_KEY_L1 || k == KEY_Q; }
bool isR1(int k) { return k == OUYA_KEY_R1 || k == KEY_P; }

bool shown(const UIWidget* w) { return w && w->node() && w->node()->enabled(); }

// Pause and explore act when their key is released, taps and the bomb chord when it goes down. A
// button that is not shown, or whose control lock is set, ignores its key.
void hudKeyUp(HudUI& hud, int k) {
  if (k == OUYA_KEY_R2 || k == KEY_L) {
    if (shown(hud.pauseButton.get()) && !pauseUIControlLock()) hud.pauseButton->press();
  }
  if (k == OUYA_KEY_L2 || k == KEY_A) {
    if (hud.explorerButton && !explorerControlLock() && shown(hud.explorerButton.get()))
      hud.explorerButton->press();
  }
  if (isTapKey(k)) GameArbiter::quopRelease();
  if (isL1(k)) state().l1Pressed = false;
  if (isR1(k)) state().r1Pressed = false;
}

void hudKeyDown(HudUI& hud, int k) {
  State& s = state();
  if (isL1(k)) s.l1Pressed = true;
  if (isR1(k)) s.r1Pressed = true;
  // Clearing both flags makes one chord give one press. Q down, then P down fires the button;
  // another P alone sets only r1Pressed, so nothing happens until Q goes down again.
  if (s.l1Pressed && s.r1Pressed && hud.bombButton && shown(hud.bombButton.get()) &&
      hud.bombButton->isEnabled()) {
    s.l1Pressed = s.r1Pressed = false;
    hud.bombButton->press();
  }
  if (isTapKey(k)) GameArbiter::quop();
}

}  // namespace

const HudUIPtr& hudUI() { return state().hud; }
const std::array<bool, 3>& hudStarFlags() { return state().isGotStar; }

// Works on a copy of the shared pointer, so the record lives until the handler returns even if a
// button press replaces the current HUD.
void onControllerHud(const Event& event) {
  // The handler may outlive its HUD on the stack: without one it does nothing.
  HudUIPtr hud = state().hud;
  if (!hud) return;
  if (event.type == EventType::KeyUp) hudKeyUp(*hud, event.keycode);
  if (event.type == EventType::KeyDown) hudKeyDown(*hud, event.keycode);
}

void updateMousePosition(double x, double y) { state().reported = {x, y}; }
void setBlockHidingMouse(bool block) { state().block = block; }
bool isMouseHide() { return state().hidden; }

void mouseHiderStep() {
  State& s = state();
  // While blocked, neither the count nor the seen position changes.
  if (s.block) return;
  // A movement has to exceed 1 on either axis between two steps: from 100 to 101 counts as still,
  // from 100 to 102 as moved.
  const bool moved = std::abs(s.reported.x - s.seen.x) > 1 || std::abs(s.reported.y - s.seen.y) > 1;
  s.seen = s.reported;
  if (!moved && !s.hidden) {
    s.stillTime += FIXED_UPDATE_INTERVAL;
    // The small margin absorbs rounding in the summed steps, so a sum that only just reaches the
    // threshold does not hide the cursor yet; the following still step does.
    if (s.stillTime > hideMouseThreshold + 1e-9) {
      s.hidden = true;
      s.stillTime = 0;
      platform().setMouseCursorVisible(false);
    }
  } else if (moved && s.hidden) {
    s.hidden = false;
    platform().setMouseCursorVisible(true);
  }
}

namespace hud_internal {

void setHud(HudUIPtr hud) { state().hud = std::move(hud); }
void resetStarFlags() { state().isGotStar = {}; }
void recordTap(int episode, int level) { playTestRecordTap(episode, level); }

void registerTapListeners() {
  GameArbiter::registerTapEvent(onTapDown());
  GameArbiter::registerTapReleaseEvent(onTapUp());
}

void registerLevelListeners() {
  GameArbiter::registerStarChangeEvent(hudOnStarChanged());
  GameArbiter::registerGameOverEvent(hudOnGameOver());
  GameArbiter::registerLevelClearEvent(hudOnLevelClear());
  GameArbiter::registerStarDestroyEvent(hudOnStarDestroyed());
}

// Has to mirror both register functions: a listener left out here would stay registered after its
// HUD is gone.
void unregisterListeners() {
  GameArbiter::unregisterTapEvent(onTapDown());
  GameArbiter::unregisterTapReleaseEvent(onTapUp());
  GameArbiter::unregisterLevelClearEvent(hudOnLevelClear());
  GameArbiter::unregisterGameOverEvent(hudOnGameOver());
  GameArbiter::unregisterStarChangeEvent(hudOnStarChanged());
  GameArbiter::unregisterStarDestroyEvent(hudOnStarDestroyed());
}

}  // namespace hud_internal
}  // namespace quop
