/*
 * Draws the frame on a selected object and turns pointer events on it into moves, rotations,
 * scaling, tiling and stamped copies. A press picks the part held, opens an undo record and sets
 * the drag mode; motion events are dispatched by that mode and the modifier keys; the release
 * closes the record and caches it if something changed. Mode and records live in one editor-wide
 * state, while the pointer offset, held part and stamping anchor belong to the frame. A body press
 * released with the object where it began goes on to click-through selection, which may replace
 * the frame itself.
 */
#include "editor/editor_handler.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "core/helpers.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "editor/editor_selection.h"
#include "editor/editor_state.h"
#include "editor/grid_snap.h"
#include "editor/undo.h"
#include "engine/gfx/render.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/level_designer.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

constexpr double kRotateStep = 0.01;  // radians per pixel of horizontal drag
// An upward move of 20 pixels (dy = -20) adds 0.2 to both scale components.
constexpr double kScaleStep = 0.01;   // scale per pixel of vertical drag
constexpr double kMinScale = 0.1;
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// The drag under way, editor-wide: its mode and its two records.
struct State {
  DragMode mode = DragMode::None;
  std::unique_ptr<MoveObjectAction> move;
  std::unique_ptr<RotateScaleObjectAction> rotateScale;
};
State& state() { return resettableState<State>("editor.drag"); }

EventReceiver* receiverOf(const Node* n) {
  return n && n->gameObject() ? n->gameObject()->get<EventReceiver>() : nullptr;
}

bool heldEither(int left, int right) {
  return director().keyHeld(left) || director().keyHeld(right);
}

bool isLeft(const Event& e) { return e.button == 1; }

// A handler of the frame's components that does nothing once the frame's record is gone.
template <class R, class... A, class F>
std::function<R(A...)> whileAlive(const UIRecord& record, F f) {
  // The closure holds the alive cell weakly, so it does not prolong the record's life. An expired
  // cell or a false flag yields R(), which for the mouse handler is false: the event is not taken.
  return [alive = std::weak_ptr<bool>(record.aliveCell()), f = std::move(f)](A... a) -> R {
    auto cell = alive.lock();
    if (!cell || !*cell) return R();
    return f(a...);
  };
}

}  // namespace

DragMode dragMode() { return state().mode; }

EditorHandler::EditorHandler(Node& editingObject) : target_(&editingObject) {
  Node* n = node();
  n->setName("selection frame");
  n->setZOrder(1);
  GameObject* go = n->gameObject();
  auto* input = go->add<EventReceiver>();
  if (EventReceiver* box = receiverOf(&editingObject))
    input->setBox(box->x, box->y, box->width, box->height);
  // The frame keeps the pointer while it is the current input node: a drag that leaves its
  // box (a fast move, a corner rotated away) still reaches it, before the objects above it.
  input->leadsWhileFocused = true;
  // The callbacks capture `this`, so they go through whileAlive and do not follow the pointer once
  // the record is gone.
  input->onMouse = whileAlive<bool, EventReceiver&, const Event&>(
      *this, [this](EventReceiver&, const Event& e) { return onMouse(e); });
  input->onLostFocus =
      whileAlive<void, EventReceiver&>(*this, [this](EventReceiver&) { mouseTracking_ = false; });
  input_ = input;
  UserComponent* script = addUserComponent(*go, EDITOR_HANDLER_TYPE);
  script->setRenderFunction(whileAlive<void, UserComponent&, RenderContext&>(
      *this, [this](UserComponent&, RenderContext& ctx) { draw(ctx); }));
  userScript_ = script;
}

// A box of 100 by 60 gives handles of side 8. Without a receiver the side is 0.
double EditorHandler::handleSize() const {
  EventReceiver* box = receiverOf(target_.get());
  return box ? (box->width + box->height) / 20 : 0;
}

// Runs on mouse events and on each draw, because a tiling drag resizes the object's box. The
// frame's node is a child of the object, so the numbers carry over unchanged.
void EditorHandler::copyBox() {
  EventReceiver* from = receiverOf(target_.get());
  if (from && input_) input_->setBox(from->x, from->y, from->width, from->height);
}

int EditorHandler::partAt(const Event& e) const {
  Node* obj = target_.get();
  EventReceiver* box = receiverOf(obj);
  // Without a box there are no corners to hit, so a press counts as one on the body.
  if (!obj || !box) return BODY;
  // The pointer in the object's own space, through the inverse of how it is drawn now.
  const Affine drawn = director().worldView() * obj->worldMatrix();
  const Vec2 p = drawn.inverse().apply({e.x, e.y});
  const double b = handleSize();
  // The order matches Part, so index + 1 is the part. For a box at (0, 0) of 100 by 60, b is 8 and
  // the point (95, 5) falls in the second square, 92 to 100 by 0 to 8, giving TOP_RIGHT. Where
  // handles overlap, the first one wins.
  const Vec2 corners[4] = {{box->x, box->y},
                           {box->x + box->width - b, box->y},
                           {box->x + box->width - b, box->y + box->height - b},
                           {box->x, box->y + box->height - b}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 c = corners[i];
    if (p.x >= c.x && p.x <= c.x + b && p.y >= c.y && p.y <= c.y + b) return i + 1;
  }
  return BODY;
}

bool EditorHandler::onMouse(const Event& e) {
  // The methods called below rely on this test and use the target without checking it again.
  if (!target_) return false;
  copyBox();
  if (e.type == EventType::MouseButtonDown && isLeft(e)) return press(e);
  if (e.type == EventType::MouseAxes && (e.buttons & MOUSE_LEFT)) return motion(e);
  if (e.type == EventType::MouseButtonUp && isLeft(e)) return release(e);
  return false;
}

bool EditorHandler::press(const Event& e) {
  Node* obj = target_.get();
  mouseTracking_ = true;
  // With the object at (100, 50) and the pointer at (110, 55) this is (-10, -5). Adding it to
  // later pointer positions keeps the grabbed point under the pointer instead of jumping the
  // origin there.
  grab_ = obj->worldPosition() - convertScreenToWorld(e.x, e.y);
  selection_ = partAt(e);
  State& s = state();
  if (selection_ != BODY) {
    setCurrentState(STATE_ROTATE_SCALE_OBJECT);
    s.mode = DragMode::Rotation_Scaling;
    // Made before the first motion, since the end of the drag compares the transform with the
    // values this record started from.
    s.rotateScale = std::make_unique<RotateScaleObjectAction>(obj);
    GridSnapManager::setSnapBaseAngle(obj->transform() ? obj->transform()->rotation() : 0);
  } else {
    s.mode = DragMode::Movement;
    s.move = std::make_unique<MoveObjectAction>(obj);
    // Stamping measures from here until the first copy is made.
    anchor_ = obj->worldPosition();
    setCurrentState(STATE_FREE);
  }
  return true;
}

bool EditorHandler::motion(const Event& e) {
  // Losing the focus clears the flag, so later motion is refused until a new press.
  if (!mouseTracking_) return false;
  switch (state().mode) {
    case DragMode::Movement:
      move(e);
      break;
    case DragMode::Rotation_Scaling:
      // The keys are read at each event, so one drag may switch between scaling, tiling and
      // rotating. Shift wins over Alt.
      if (heldEither(KEY_LSHIFT, KEY_RSHIFT))
        processScale(e);
      else if (director().keyHeld(KEY_ALT))
        processTiling(e);
      else
        processRotate(e);
      break;
    case DragMode::None:
      break;
  }
  return true;
}

void EditorHandler::move(const Event& e) {
  Node* obj = target_.get();
  EventReceiver* box = receiverOf(obj);
  const double w = box ? box->width : 0, h = box ? box->height : 0;
  const Vec2 target = convertScreenToWorld(e.x, e.y) + grab_;
  const Vec2 snapped = GridSnapManager::snapPosition(target, w, h);
  // Snapping works in world space but setPosition takes parent space, hence the conversion before
  // flooring.
  const Vec2 local = convertWorldToParent(snapped.x, snapped.y, *obj);
  obj->setPosition({std::floor(local.x), std::floor(local.y)});
  if (box && heldEither(KEY_LCTRL, KEY_RCTRL)) stamp(target, w, h);
}

// Lays at most one copy per motion event, once the object is more than a box size from the anchor
// on either axis. With the anchor at (100, 100), a 50 by 50 box and a target of (155, 100), d.x is
// -55, so the copy lands at (150, 100) and becomes the new anchor.
void EditorHandler::stamp(Vec2 target, double w, double h) {
  Node* obj = target_.get();
  const Vec2 d = anchor_ - target;
  if (!(std::abs(d.x) > w || std::abs(d.y) > h)) return;
  // The frame must hang directly on the object, because it is taken off and put back there.
  if (!node() || node()->parent() != obj) return;
  // The frame is never part of a copy.
  detach();
  auto bytes = PlutoPersist::saveToBuffer({}, Value(obj));
  // Put back before the result is checked, so that a failed save does not leave the object without
  // its frame.
  attachTo(*obj);
  if (!bytes) return;
  LoadedImage copy = PlutoPersist::loadFromBuffer({}, *bytes);
  if (!copy) return;
  Node* added = LevelDesigner::addObject(std::move(copy.node), nullptr);
  if (!added) return;
  const double x = d.x > w ? anchor_.x - w : d.x < -w ? anchor_.x + w : anchor_.x;
  const double y = d.y > h ? anchor_.y - h : d.y < -h ? anchor_.y + h : anchor_.y;
  anchor_ = {std::floor(x), std::floor(y)};
  added->setPosition(anchor_);
}

void EditorHandler::processRotate(const Event& e) {
  Transform* t = target_ ? target_->transform() : nullptr;
  if (t) t->setRotation(GridSnapManager::snapAngle(e.dx * kRotateStep));
}

void EditorHandler::processScale(const Event& e) {
  Transform* t = target_ ? target_->transform() : nullptr;
  if (!t) return;
  // Dragging up enlarges; both components change by the same amount.
  const Vec2 s = t->scale();
  const double step = e.dy * kScaleStep;
  // Equal steps do not keep the proportions: 1 by 2 with dy = -50 becomes 1.5 by 2.5. Each
  // component is held at kMinScale or above separately.
  t->setScale({std::max(kMinScale, s.x - step), std::max(kMinScale, s.y - step)});
}

void EditorHandler::processTiling(const Event& e) {
  Node* obj = target_.get();
  GameObject* go = obj ? obj->gameObject() : nullptr;
  if (!go) return;
  // Neither size goes below 0: an object dragged to nothing could no longer be seen or
  // clicked, and dragging back grows it again at once.
  if (auto* sprite = go->get<Sprite>()) {
    const Vec2 ds = sprite->drawSize();
    sprite->setDrawSize({std::max(0.0, ds.x + e.dx), std::max(0.0, ds.y + e.dy)});
  }
  if (auto* box = go->get<EventReceiver>()) {
    // With x = 0, a width of 100 and dx = 20, the width becomes 120 and x becomes -10. The
    // position uses the clamped size, so a box already at 0 stays put.
    const double w = std::max(0.0, box->width + e.dx);
    const double h = std::max(0.0, box->height + e.dy);
    // The box grows about its centre.
    box->setBox(box->x - (w - box->width) * 0.5, box->y - (h - box->height) * 0.5, w, h);
  }
}

void EditorHandler::finishRotateAndScale(const Event&) {
  setCurrentState(STATE_FREE);
  selection_ = NONE;
  State& s = state();
  // Moved out first, so the shared state holds no record of this drag even when the function
  // returns early.
  std::unique_ptr<RotateScaleObjectAction> record = std::move(s.rotateScale);
  Transform* t = target_ ? target_->transform() : nullptr;
  if (!record || !t) return;
  // Exact comparison is enough here: a transform that was not touched still holds the recorded
  // values.
  if (t->rotation() == record->pr && t->scale().x == record->psx && t->scale().y == record->psy)
    return;
  record->cr = t->rotation();
  record->csx = t->scale().x;
  record->csy = t->scale().y;
  UndoProvider::cacheAction(std::move(record));
}

bool EditorHandler::release(const Event& e) {
  if (!mouseTracking_) return false;
  mouseTracking_ = false;
  selection_ = NONE;
  State& s = state();
  // The shared mode is cleared before any branch, so each way out leaves no drag under way.
  const DragMode mode = s.mode;
  s.mode = DragMode::None;
  Node* obj = target_.get();
  if (mode == DragMode::Movement && s.move) {
    std::unique_ptr<MoveObjectAction> record = std::move(s.move);
    const Vec2 p = obj->position();
    // Compares end points only: an object dragged away and back to its start counts as a click and
    // caches nothing.
    if (p.x != record->px || p.y != record->py) {
      record->cx = p.x;
      record->cy = p.y;
      UndoProvider::cacheAction(std::move(record));
      return true;
    }
  } else if (mode == DragMode::Rotation_Scaling) {
    // Returns even if nothing turned or grew, so a click on a corner handle does not step through
    // the selection.
    finishRotateAndScale(e);
    return true;
  }
  // A click that moved nothing: this frame may be replaced now, so nothing of it is used
  // after the selection changes.
  clickThroughSelection(e.x, e.y);
  return true;
}

void EditorHandler::draw(RenderContext& ctx) {
  copyBox();
  Node* obj = target_.get();
  EventReceiver* box = input_.get();
  if (!obj || !box) return;
  const double x = box->x, y = box->y, w = box->width, h = box->height;
  const Color body = selection_ == BODY ? kRed : kGreen;
  ctx.rect(x, y, x + w, y + h, body, 1);
  // The rotation anchor, in the object's unscaled space.
  if (Transform* t = obj->transform()) {
    const Vec2 s = t->scale();
    const Vec2 a = t->anchor();
    // An anchor of 20 at scale 2 is drawn at 10. A zero component skips the division.
    ctx.circle(s.x != 0 ? a.x / s.x : a.x, s.y != 0 ? a.y / s.y : a.y, 5, body, 1);
  }
  const double b = handleSize();
  const Vec2 corners[4] = {{x, y}, {x + w - b, y}, {x + w - b, y + h - b}, {x, y + h - b}};
  for (int i = 0; i < 4; ++i)
    ctx.fillRect(corners[i].x, corners[i].y, corners[i].x + b, corners[i].y + b,
                 selection_ == i + 1 ? kRed : kGreen);
}

void clickThroughSelection(double x, double y) {
  LoopingSelection::clearCandidates();
  // The candidates are gathered during this test, so the list is emptied before it and counted
  // after it.
  director().hitTest(x, y);
  if (LoopingSelection::getSelectionCount() == 0) {
    EditorSelection::set(nullptr);
    return;
  }
  if (LoopingSelection::isNewClick(x, y)) {
    LoopingSelection::setIndex(1);
    EditorSelection::set(LoopingSelection::getProperSelection());
    LoopingSelection::updateClick(x, y);
  } else {
    // The same spot: the reference point stays where the cycle began.
    LoopingSelection::shiftIndex();
    EditorSelection::set(LoopingSelection::getProperSelection());
  }
  // With the focus, the new frame is offered the next press before the objects above it.
  if (Node* selected = EditorSelection::get())
    if (EditorHandler* frame = EditorSelection::handlerOf(*selected))
      director().setFocus(frame->input());
}

}  // namespace quop
