/*
 * Pauses the level and lets the player pan the camera with a drag or the arrow keys. Entering
 * hides the play controls, then sets up the HUD's ExploreLogic, a pointer receiver, a ticking node
 * and a key handler; leaving takes them down again. Pointer moves and key steps both end in panBy,
 * which keeps the camera inside its bounds. The lever's swing runs as queued actions, so the last
 * part of leaving, which shows the controls and removes the key handler, happens after
 * exitExploreMode has returned.
 */
#include "hud/explore_mode.h"

#include <algorithm>
#include <numbers>

#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/helpers.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "hud/bomb_button.h"
#include "hud/hud.h"
#include "level/follow_camera.h"
#include "level/game_arbiter.h"
#include "level/parallax_backdrop.h"
#include "ui/action_button.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/key_handler_stack.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

// Where the explore button swings to on entry, and the end-explore button on leaving.
constexpr double kFoldedAngle = -(std::numbers::pi / 2 + std::numbers::pi / 6);

struct State {
  bool active = false;
  Handle<Node> explorerNode;
  Handle<Node> scrollerNode;
  // True while the lever swings; the keys that leave the mode are ignored then, the arrow keys are
  // not.
  bool explorerControlLock = false;
  // Whether the action button was enabled on entry: leaving enables it again only in that case.
  bool needBlockAction = false;
  KeyHandlerToken keys;
};
State& state() { return resettableState<State>("hud.explore"); }

// Null without a HUD and also outside explore mode, since the logic is made on entry and dropped
// on leaving. Pointer and key code relies on this to do nothing at other times.
ExploreLogic* logic() {
  HudUI* hud = hudUI().get();
  return hud ? hud->logic.get() : nullptr;
}

void panBy(ExploreLogic& l, double dx, double dy) {
  Node* camera = l.camera.get();
  if (!camera) return;
  const Vec2 p = camera->position();
  camera->setPosition(clampExploreCamera({p.x + dx, p.y + dy}, l.bounds, cameraViewWidth(),
                                         cameraViewHeight(),
                                         displayConstants().GAME_LOWER_BOUNDARY));
}

bool onPointer(const Event& e) {
  ExploreLogic* l = logic();
  if (!l) return true;
  const double step = FIXED_UPDATE_INTERVAL;
  switch (e.type) {
    case EventType::MouseButtonDown:
    case EventType::TouchBegin:
      l->dragged = true;
      break;
    case EventType::MouseButtonUp:
      l->dragged = false;
      break;
    case EventType::TouchEnd:
    case EventType::TouchCancel:
      l->dragged = false;
      // Zero in both marks that no touch position is known. Without it the next gesture would pan
      // by the whole distance from where the last finger was lifted.
      l->lastX = l->lastY = 0;
      break;
    case EventType::MouseAxes:
      // The last position is kept while no button is down, so a drag pans from its first move.
      if (l->dragged)
        panBy(*l, -(e.x - l->lastX) * step * EXPLORE_MOUSE_FACTOR,
              -(e.y - l->lastY) * step * EXPLORE_MOUSE_FACTOR);
      l->lastX = e.x;
      l->lastY = e.y;
      break;
    case EventType::TouchMove:
      if (l->dragged) {
        // The first move of a gesture only sets where it starts.
        const bool start = l->lastX == 0 && l->lastY == 0;
        // A factor of 0 makes the first move pan by nothing, whatever the distance from (0, 0).
        const double f = start ? 0 : step * EXPLORE_TOUCH_FACTOR;
        // The minus makes the world follow the finger: a move of 10 to the right takes the camera
        // 10 * f to the left.
        panBy(*l, -(e.x - l->lastX) * f, -(e.y - l->lastY) * f);
        l->lastX = e.x;
        l->lastY = e.y;
      }
      break;
    default:
      break;
  }
  return true;
}

template <class W>
void setShown(const std::shared_ptr<W>& w, bool shown) {
  if (w) w->setVisible(shown);
}

void showPlayControls(HudUI& hud, bool shown) {
  setShown(hud.pauseButton, shown);
  setShown(hud.ouyaButtonTipR2, shown);
  setShown(hud.actionButton, shown);
  if (hud.bombButton) {
    setShown(hud.bombButton, shown);
    setShown(hud.ouyaButtonTipL1R1, shown);
  }
}

// Takes a weak pointer because queued actions may run after the HUD has gone; then nothing
// happens.
void enableLever(const std::weak_ptr<HudUI>& weak, bool on) {
  if (auto hud = weak.lock()) {
    if (hud->explorerButton) hud->explorerButton->enable(on);
    if (hud->endExploreButton) hud->endExploreButton->enable(on);
  }
}

// Both halves of the lever turn at once about their anchor, 5 pixels in at half height.
std::unique_ptr<Execution> swing(HudUI& hud, double explorerAngle, double endAngle) {
  // Needs both buttons to exist; the two callers test for them before they build the swing.
  const double h = hud.explorerButton->getRect().y;
  return std::make_unique<ConcurrentExecution>(
      nullptr,
      executionList(std::make_unique<RotateExecution>(hud.explorerButton->gameObject(),
                                                      explorerAngle, EXPLORE_LEVER_TIME, 5, h / 2),
                    std::make_unique<RotateExecution>(hud.endExploreButton->gameObject(), endAngle,
                                                      EXPLORE_LEVER_TIME, 5, h / 2)));
}

// Turns the explore button to -120 degrees, that is -(90 + 30), and the end-explore button to 0;
// leaving uses the same angles the other way round. Without both buttons there is no swing, so the
// lock stays off and the tip and mask are not enabled here.
void pushEntryLever(const HudUIPtr& hud) {
  if (!hud->explorerButton || !hud->endExploreButton) return;
  std::weak_ptr<HudUI> weak = hud;
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr, executionList(std::make_unique<CallbackExecution>(nullptr,
                                                                 [weak] {
                                                                   enableLever(weak, false);
                                                                   state().explorerControlLock =
                                                                       true;
                                                                 }),
                             swing(*hud, kFoldedAngle, 0),
                             std::make_unique<CallbackExecution>(nullptr, [weak] {
                               // The tip, the mask and the buttons come on only once the swing is
                               // over, and the lock is lifted last.
                               enableLever(weak, true);
                               if (auto h = weak.lock()) {
                                 if (h->exploreTip) h->exploreTip->enable(true);
                                 if (h->exploreMask) h->exploreMask->enable(true);
                               }
                               state().explorerControlLock = false;
                             }))));
}

void pushExitLever(const HudUIPtr& hud) {
  std::weak_ptr<HudUI> weak = hud;
  auto takeBack = [weak] {
    // Play controls are shown only if the HUD that began the swing is still the current one. The
    // handler and the lock below are cleared in either case, as they belong to the mode and not to
    // a HUD.
    if (auto h = weak.lock(); h && hudUI() == h) showPlayControls(*h, true);
    RemoveEventCallback(state().keys);  // explore mode's own handler, wherever it lies
    state().keys = {};
    state().explorerControlLock = false;
  };
  // With no lever to wait for, the closing step runs at once; otherwise the key handler would stay
  // registered.
  if (!hud->explorerButton || !hud->endExploreButton) return takeBack();
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr,
      executionList(
          std::make_unique<CallbackExecution>(nullptr,
                                              [weak] {
                                                enableLever(weak, false);
                                                if (auto h = weak.lock(); h && h->exploreMask)
                                                  h->exploreMask->enable(false);
                                                state().explorerControlLock = true;
                                              }),
          swing(*hud, 0, kFoldedAngle),
          std::make_unique<CallbackExecution>(nullptr, [weak] { enableLever(weak, true); }),
          std::make_unique<CallbackExecution>(nullptr, takeBack))));
}

void addPointerReceiver(HudUI& hud, ExploreLogic& l) {
  const double w = displayConstants().FAKE_SCREEN_WIDTH, h = displayConstants().FAKE_SCREEN_HEIGHT;
  auto* r = hud.node()->gameObject()->add<EventReceiver>();
  // The box starts a tenth of the height above the screen and ends at its lower edge: for a height
  // of 600 it runs from -60 over 660 to 600.
  r->setBox(0, -0.1 * h, w, 1.1 * h);
  r->onMouse = [](EventReceiver&, const Event& e) { return onPointer(e); };
  // Kept so that leaving can find the receiver and release it.
  l.input = r;
}

void addExplorerNode() {
  auto node = Node::create("explorer");
  addTicker(*node->gameObject(), GAMEPLAY_EXPLORER_TYPE,
            [](UserComponent&) { explorerKeyPanStep(); });
  // The handle is set before the move below, which leaves node empty.
  state().explorerNode = node.get();
  director().worldOverlay().addChild(std::move(node));
}

// An empty result means that the camera has no bounds of its own; clampExploreCamera then limits
// only the lower edge.
std::optional<ExploreBounds> boundsOf(Node* camera) {
  TablePtr b = camera ? cameraBounds(*camera) : nullptr;
  if (!b) return std::nullopt;
  using namespace camera_bounds_fields;
  return ExploreBounds{LEFT.get(*b), TOP.get(*b), RIGHT.get(*b), BOTTOM.get(*b)};
}

Node* findBackdrop() {
  Node* scene = director().currentScene();
  if (!scene) return nullptr;
  std::vector<Handle<Node>> found;
  getNodeWithSpecificTypeRecursively(found, *scene, GAMEPLAY_SCROLLER_TYPE);
  return found.empty() ? nullptr : found.front().get();
}

// Sets a direction flag for a press, clears it for a release; the axis takes the direction
// of the key pressed last, and the release of either of its keys stops it.
void arrowKey(ExploreLogic& l, const Event& e) {
  const bool down = e.type == EventType::KeyDown;
  const bool up = e.type == EventType::KeyUp;
  if (!down && !up) return;
  auto set = [&](bool& flag, double& axis, double dir) {
    flag = down;
    // Right held, then left pressed as well: x goes from 1 to -1. Letting go of right now sets x
    // to 0, while isMovingLeft stays set and keeps l.move true.
    axis = down ? dir : 0;
  };
  switch (e.keycode) {
    case KEY_RIGHT:
      set(l.isMovingRight, l.diffVec.x, 1);
      break;
    case KEY_LEFT:
      set(l.isMovingLeft, l.diffVec.x, -1);
      break;
    case KEY_UP:
      set(l.isMovingUp, l.diffVec.y, -1);
      break;
    case KEY_DOWN:
      set(l.isMovingDown, l.diffVec.y, 1);
      break;
    default:
      break;
  }
  l.move = l.isMovingRight || l.isMovingLeft || l.isMovingUp || l.isMovingDown;
  // When the last direction is released the speed returns to its starting values, so the next
  // press begins slowly again.
  if (!l.move) {
    l.accel = EXPLORE_KEY_ACCEL;
    l.vel = {EXPLORE_KEY_SPEED, EXPLORE_KEY_SPEED};
    l.diffVec = {};
  }
}

}  // namespace

// Here p is the view's upper left corner and y grows downwards. With bounds from 0 to 1000 and a
// view 400 wide, an x of 700 would end at 1100, so it becomes 600; an x of -50 becomes 0.
Vec2 clampExploreCamera(Vec2 p, const std::optional<ExploreBounds>& bounds, double w, double h,
                        double lowerBoundary) {
  if (!bounds) {
    if (p.y > lowerBoundary - h) p.y = lowerBoundary - h;
    return p;
  }
  if (p.y < bounds->t)
    p.y = bounds->t;
  else if (p.y + h > bounds->b)
    p.y = bounds->b - h;
  if (p.x + w > bounds->r)
    p.x = bounds->r - w;
  else if (p.x < bounds->l)
    p.x = bounds->l;
  return p;
}

bool isExploring() { return state().active; }
bool explorerControlLock() { return state().explorerControlLock; }
Node* explorerNode() { return state().explorerNode.get(); }

void enterExploreMode() {
  State& s = state();
  const HudUIPtr hud = hudUI();
  // A second entry must not get through: it would find the action button already disabled and
  // forget to enable it on leaving.
  if (s.active || !hud) return;
  logInfo("Explore mode: on");
  s.active = true;
  showPlayControls(*hud, false);
  pushEntryLever(hud);
  // The backdrop and the explorer node's ticker must go on while the level is paused; without the
  // second exemption held arrow keys would not pan.
  director().addPauseExemption(GAMEPLAY_SCROLLER_TYPE);
  director().addPauseExemption(GAMEPLAY_EXPLORER_TYPE);
  GameArbiter::pause(true);
  // Must exist before the receiver is added, which stores its handle in it, and before the camera
  // and bounds are filled in.
  hud->logic = std::make_shared<ExploreLogic>();
  addPointerReceiver(*hud, *hud->logic);
  addExplorerNode();
  hud->logic->camera = director().cameraNode();
  hud->logic->bounds = boundsOf(director().cameraNode());
  s.scrollerNode = findBackdrop();
  // Read before the button is disabled on the next line.
  s.needBlockAction = hud->actionButton && hud->actionButton->isEnabled();
  if (s.needBlockAction) hud->actionButton->enable(false);
  s.keys = SetEventCallback(onControllerExplorer);
}

void exitExploreMode() {
  State& s = state();
  if (!s.active) return;
  logInfo("Explore mode: off");
  s.active = false;
  if (Node* n = s.explorerNode.get()) director().releaseLater(n);
  // Cleared at once, so explorerNode() returns null even while the node still waits for its
  // release.
  s.explorerNode = {};
  s.scrollerNode = {};
  const HudUIPtr hud = hudUI();
  if (hud && hud->exploreTip) hud->exploreTip->enable(false);
  if (hud) {
    pushExitLever(hud);
    if (hud->logic) {
      // The receiver is reached through the logic, so it is handed over for release before the
      // logic is dropped. From then on logic() is null, and a late pointer event or key step
      // changes nothing.
      if (EventReceiver* r = hud->logic->input.get()) director().releaseComponentLater(r);
      hud->logic.reset();
    }
  } else {
    // No HUD means no closing swing, so the key handler is removed here.
    RemoveEventCallback(s.keys);
    s.keys = {};
  }
  director().removePauseExemption(GAMEPLAY_SCROLLER_TYPE);
  director().removePauseExemption(GAMEPLAY_EXPLORER_TYPE);
  GameArbiter::pause(false);
  // The button works again from here, but when there is a lever it becomes visible only after the
  // swing.
  if (s.needBlockAction && hud && hud->actionButton) hud->actionButton->enable(true);
}

void onControllerExplorer(const Event& e) {
  // Arrow keys are handled before the lock is tested. A release missed during the swing would
  // leave its direction flag set and the camera drifting.
  if (ExploreLogic* l = logic()) arrowKey(*l, e);
  if (e.type != EventType::KeyUp || state().explorerControlLock) return;
  const int k = e.keycode;
  const bool back = k == OUYA_KEY_A || k == KEY_BACKSPACE || k == OUYA_KEY_L2 || k == KEY_A;
  if (!back) return;
  // Presses the button instead of calling exitExploreMode, so the key takes the button's own
  // route.
  if (HudUI* hud = hudUI().get(); hud && hud->endExploreButton) hud->endExploreButton->press();
}

void explorerKeyPanStep() {
  ExploreLogic* l = logic();
  if (!l || !l->move) return;
  const double step = FIXED_UPDATE_INTERVAL;
  // The acceleration itself grows with time, so a held key speeds up more and more until the clamp
  // stops it. After n updates it stands at EXPLORE_KEY_ACCEL * (1 + n * step).
  l->accel += step * EXPLORE_KEY_ACCEL;
  auto grow = [&](double v) {
    return std::clamp(v + l->accel * step, -EXPLORE_KEY_MAX_SPEED, EXPLORE_KEY_MAX_SPEED);
  };
  // Both axes gain speed even if one key is held; diffVec, with 0 for an idle axis, decides which
  // of them moves. A direction added later therefore starts at the speed already reached.
  l->vel = {grow(l->vel.x), grow(l->vel.y)};
  // The camera must move before the backdrop is updated below, or the backdrop would lag one
  // update behind.
  panBy(*l, l->vel.x * step * l->diffVec.x, l->vel.y * step * l->diffVec.y);
  // The backdrop follows the camera in the same update.
  if (Node* backdrop = state().scrollerNode.get())
    if (GameObject* go = backdrop->gameObject())
      if (auto* c = static_cast<UserComponent*>(go->find(GAMEPLAY_SCROLLER_TYPE)))
        updateParallaxScroller(*c);
}

}  // namespace quop
