/*
 * Builds the camera's tour as one sequence of timed actions and pushes it to the director. The
 * sequence jumps to the first stop, runs the start callback, loops over the legs and ends with a
 * step that unpauses the follow camera. Each leg takes its manner of flight from the waypoint it
 * leaves and shares zoom records with its neighbours, so the legs are built first and given their
 * final zooms afterwards. Anchor components supply the records and, through their index, a sort
 * order.
 */
#include "level/camera_tour.h"

#include <memory>

#include "core/constants.h"
#include "core/execution.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "core/visual_actions.h"
#include "engine/base/time.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/follow_camera.h"
#include "persist/pluto_persist.h"

namespace quop {
using namespace camera_anchor_fields;
using namespace smooth_move_zoom_fields;
namespace {

// World units per second of a straight leg, and the spring times of a smooth one.
constexpr double kStraightSpeed = 500;
constexpr double kLongLeg = 1200;
constexpr double kLongLegSmoothTime = 1.2;
constexpr double kSmoothTimePerUnit = 1.0 / 1000;
constexpr double kShortestSmoothTime = 0.1;
constexpr double kAnchorCircleRadius = 50;

// A record stored before the leg fields existed flies the old way: straight at even speed.
bool oldWay(const CameraWaypoint& w) { return !w.extraData || !IS_SMOOTH.in(*w.extraData); }

SmoothMoveZoom zoomOf(const CameraWaypoint& w) {
  return SmoothMoveZoom::fromRecord(w.scaleType.get());
}

// `action` owns the move and `smooth` only points at it; the pointer holds while the action
// changes hands because the execution itself stays on the heap. It is null for a leg of the old
// way.
struct Leg {
  ExecutionPtr action;
  MoveToSmoothExecution* smooth = nullptr;  // the new way's move, to get its final zooms
  size_t from = 0;                          // index of the waypoint it leaves
};

ExecutionPtr straightMove(GameObject* camera, Vec2 to, double dist) {
  return std::make_unique<MoveToExecution>(camera, dist / kStraightSpeed, to.x, to.y);
}

// Idle time, flight style and time ratio come from the waypoint being left, whereas the zoom
// request and its offset come from the one being reached. `prev` must have a record, which
// buildLegs ensures by testing oldWay first.
Leg smoothLeg(GameObject* camera, std::vector<CameraWaypoint>& w, size_t from, size_t to,
              double dist) {
  CameraWaypoint& prev = w[from];
  CameraWaypoint& curr = w[to];
  const Table& prevRec = *prev.extraData;
  double idle = std::max(0.0, paramNumber(prevRec, IDLE_TIME, 0));
  // A leg that ends at an anchor of the old way finds no zoom there: none.
  double offset =
      curr.extraData ? std::max(0.0, paramNumber(*curr.extraData, SCALE_RATIO_OFFSET, 0)) : 0;
  // A zoom spans two records: the end being reached gets the zoom-in half and the end being left
  // the zoom-out half, both with the same offset. Unless both records exist, neither half is set.
  if (curr.extraData && NEED_SCALE.get(*curr.extraData) && curr.scaleType && prev.scaleType) {
    ZOOM_IN.set(*curr.scaleType, true);
    ZOOM_IN_RATIO_OFFSET.set(*curr.scaleType, offset);
    ZOOM_OUT.set(*prev.scaleType, true);
    ZOOM_OUT_RATIO_OFFSET.set(*prev.scaleType, offset);
  }
  double duration = 0, smoothTime = 0;
  if (!IS_SMOOTH.get(prevRec, true)) {
    // Two stops at one place arrive at once rather than on a spring without time.
    duration = dist > 0 ? dist / kStraightSpeed : FIXED_UPDATE_INTERVAL;
  } else {
    // The two formulas meet at 1200 units, where 1200 / 1000 is 1.2, so the time is capped without
    // a jump. With ratio 1, 600 units give 0.6 and 50 units give 0.05, which the floor raises to
    // 0.1; the floor also catches a zero or negative ratio.
    smoothTime = (dist >= kLongLeg ? kLongLegSmoothTime : dist * kSmoothTimePerUnit) *
                 paramNumber(prevRec, S_TIME_RATIO, 1);
    if (smoothTime <= kShortestSmoothTime) smoothTime = kShortestSmoothTime;
  }
  auto move = std::make_unique<MoveToSmoothExecution>(
      camera, duration, prev.position.x, prev.position.y, curr.position.x, curr.position.y,
      smoothTime, idle, zoomOf(prev));
  Leg leg;
  leg.smooth = move.get();
  leg.action = std::move(move);
  leg.from = from;
  return leg;
}

// Needs at least one waypoint, as w[0] is read unchecked; startCameraTour skips the call for an
// empty list. The result has one leg per waypoint, plus an opening jump when all are of the old
// way.
std::vector<ExecutionPtr> buildLegs(GameObject* camera, std::vector<CameraWaypoint>& w) {
  double s = displayMetrics().rootScaleRatio();
  bool worldUnits = cameraInWorldUnits();
  size_t n = w.size();
  bool allOld = true;
  for (const auto& wp : w) allOld = allOld && oldWay(wp);
  std::vector<Leg> legs;
  if (allOld) {
    Leg jump;
    jump.action = straightMove(camera, w[0].position, 0);
    legs.push_back(std::move(jump));
  }
  for (size_t i = 1; i <= n; ++i) {
    // The last leg wraps round: three waypoints give 0 to 1, 1 to 2 and 2 to 0. A single waypoint
    // gives one leg from itself to itself with distance 0.
    size_t from = i - 1, to = i == n ? 0 : i;
    double dist =
        getDistance(w[from].position.x, w[from].position.y, w[to].position.x, w[to].position.y);
    // Brings the distance to world units, in which the speed and thresholds are given: at ratio 2,
    // 1000 pixels count as 500 units and take 1 second straight.
    if (!worldUnits) dist /= s;
    if (oldWay(w[from])) {
      Leg leg;
      leg.action = straightMove(camera, w[to].position, dist);
      legs.push_back(std::move(leg));
    } else {
      legs.push_back(smoothLeg(camera, w, from, to, dist));
    }
  }
  // Each leg reads its zooms as the whole build left them; the halves stay as they were
  // chosen when the leg was made.
  std::vector<ExecutionPtr> out;
  for (auto& leg : legs) {
    // Waypoint 0 shows the need: its zoom-in half is written by the closing leg, after the first
    // leg has already read the record.
    if (leg.smooth) leg.smooth->setScaleType(zoomOf(w[leg.from]));
    out.push_back(std::move(leg.action));
  }
  return out;
}

// --- The anchor's functions.

void hideAnchor(UserComponent& comp) {
  if (Node* n = comp.node()) n->setEnabled(false);
}

void showAnchorIndex(UserComponent& comp) {
  GameObject* go = comp.gameObject();
  auto* text = go ? go->get<TextDrawer>() : nullptr;
  if (!text) return;
  text->setText(Value(INDEX.get(*comp.extraData(), 1)).toString());
  text->setColor({1, 1, 1, 1});
  text->setAlignment(TEXT_ALIGN_CENTRE);
}

void drawAnchorCircle(UserComponent&, RenderContext& ctx) {
  ctx.circle(0, 0, kAnchorCircleRadius, Color{1, 0, 0, 1}, 1);
}

struct AnchorFunctions {
  const Function* render;
  const Function* update;
  const Function* preStart;
  const Function* start;
};

const AnchorFunctions& anchorFunctions() {
  static const AnchorFunctions f = {
      // The render slot is not a registered function; this entry only keeps its id.
      functions().define("CameraAnchor.render", [](CallArgs) -> Value { return {}; }),
      defineBoundFunction("CameraAnchor.update", showAnchorIndex),
      defineBoundFunction("CameraAnchor.onPreStart", hideAnchor),
      defineBoundFunction("CameraAnchor.onStart", hideAnchor),
  };
  return f;
}

}  // namespace

void startCameraTour(Node& cameraNode, std::vector<CameraWaypoint> waypoints,
                     std::function<void()> startCallback, std::function<void()> completeCallback) {
  pauseCamera(cameraNode, true);
  GameObject* camera = cameraNode.gameObject();
  Handle<Node> cameraHandle(&cameraNode);
  // The callback runs while the follow camera is still paused. The node is looked up through its
  // handle at the end because it may be gone by then.
  auto complete = [cameraHandle, completeCallback = std::move(completeCallback)] {
    if (completeCallback) completeCallback();
    if (Node* c = cameraHandle.get()) pauseCamera(*c, false);
  };
  std::vector<ExecutionPtr> steps;
  if (!waypoints.empty())
    steps.push_back(std::make_unique<MoveToExecution>(camera, 0, waypoints[0].position.x,
                                                      waypoints[0].position.y));
  // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
  if (!startCallback) startCallback = [] {};
  steps.push_back(std::make_unique<CallbackExecution>(nullptr, std::move(startCallback)));
  if (!waypoints.empty())
    steps.push_back(std::make_unique<LoopExecution>(nullptr, buildLegs(camera, waypoints)));
  steps.push_back(std::make_unique<CallbackExecution>(nullptr, std::move(complete)));
  director().actions().push(std::make_unique<SequenceExecution>(nullptr, std::move(steps)));
}

void initCameraAnchorComponent(UserComponent& comp) {
  const AnchorFunctions& f = anchorFunctions();
  auto rec = Table::make();
  INDEX.set(*rec, 1);
  IS_SMOOTH.set(*rec, true);
  NEED_SCALE.set(*rec, false);
  auto number = [](double v, double step) {
    auto p = UserDataDesc::create(v);
    p->setStep(step);
    return Value(p);
  };
  setParameter(*rec, SCALE_RATIO_OFFSET, number(DEFAULT_CAMERA_SCALE_RATIO_OFFSET, 0.01));
  setParameter(*rec, IDLE_TIME, number(0.0, 0.1));
  setParameter(*rec, S_TIME_RATIO, number(1.0, 0.01));
  comp.setExtraData(rec);
  comp.setUpdateFunction(f.update);
  comp.setRenderFunction(drawAnchorCircle);
  comp.setFunction("onPreStart", f.preStart);
  comp.setFunction("onStart", f.start);
  if (GameObject* go = comp.gameObject())
    if (auto* text = go->get<TextDrawer>()) text->loadFont("lucida_24.yaml");
}

UserComponent* cameraAnchorOf(Node& node) {
  GameObject* go = node.gameObject();
  return go ? static_cast<UserComponent*>(go->find(EDITOR_CAMERA_ANCHOR_TYPE)) : nullptr;
}

bool cameraAnchorNodeCompare(Node& a, Node& b) {
  UserComponent* ca = cameraAnchorOf(a);
  UserComponent* cb = cameraAnchorOf(b);
  // A node without an anchor counts as 0 and so sorts before an anchor at the default index 1.
  // Equal indexes compare false both ways, as std::sort requires.
  double ia = ca ? INDEX.get(*ca->extraData(), 1) : 0;
  double ib = cb ? INDEX.get(*cb->extraData(), 1) : 0;
  return ia < ib;
}

void setupCameraTour() {
  const AnchorFunctions& f = anchorFunctions();
  // Stored levels refer to functions by these ids, so each number must stay with its function.
  PlutoPersist::declarePermanent(Value(f.render),
                                 userTypePermanentId(EDITOR_CAMERA_ANCHOR_TYPE, 1));
  PlutoPersist::declarePermanent(Value(f.update),
                                 userTypePermanentId(EDITOR_CAMERA_ANCHOR_TYPE, 2));
  PlutoPersist::declarePermanent(Value(f.preStart),
                                 userTypePermanentId(EDITOR_CAMERA_ANCHOR_TYPE, 3));
  PlutoPersist::declarePermanent(Value(f.start), userTypePermanentId(EDITOR_CAMERA_ANCHOR_TYPE, 4));
}

}  // namespace quop
