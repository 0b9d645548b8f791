/*
 * Hides camera-area markers in play and turns their positions into limits for the camera. The
 * bounds calculation stands apart from the rest: it gathers the area nodes under a level, takes
 * their extremes, converts and widens these where the camera works in pixels, and hands back a
 * fresh table. The area's functions live in one static set shared by component setup and
 * permanent-id registration, so both refer to the same objects.
 */
#include "level/camera_area.h"

#include <algorithm>
#include <vector>

#include "core/display.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/base/log.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/render.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/follow_camera.h"
#include "level/sender_fields.h"
#include "persist/pluto_persist.h"

namespace quop {
using namespace sender_fields;
using namespace camera_bounds_fields;
namespace {

constexpr double kAreaCircleRadius = 25;

void hideArea(UserComponent& comp) {
  if (Node* n = comp.node()) n->setEnabled(false);
}

struct AreaFunctions {
  const Function* start;
  const Function* render;
  const Function* preStart;
};

const AreaFunctions& areaFunctions() {
  static const AreaFunctions f = {
      defineBoundFunction("CameraArea.onStart", hideArea),
      // The render slot is not a registered function; this entry only keeps its id.
      functions().define("CameraArea.render", [](CallArgs) -> Value { return {}; }),
      defineBoundFunction("CameraArea.onPreStart", hideArea),
  };
  return f;
}

// Widens [lo, hi] on both sides to `span` when it is no larger.
void widen(double& lo, double& hi, double span, std::string_view loName, std::string_view hiName) {
  // Half the shortfall goes to each side, so the centre stays put: lo = hi = 100 with a span of
  // 960 gives grow 480 and the range -380 to 580. A range of exactly `span` gets past this test
  // but grows by 0.
  if (hi - lo > span) return;
  double grow = (span - (hi - lo)) / 2;
  logInfo("old ", loName, ": ", lo);
  logInfo("old ", hiName, ": ", hi);
  lo -= grow;
  hi += grow;
  logInfo("new ", loName, ": ", lo);
  logInfo("new ", hiName, ": ", hi);
}

}  // namespace

void initCameraAreaComponent(UserComponent& comp) {
  const AreaFunctions& f = areaFunctions();
  comp.setExtraData(Table::make());
  comp.setFunction("onStart", f.start);
  comp.setFunction("onPreStart", f.preStart);
  comp.setRenderFunction([](UserComponent&, RenderContext& ctx) {
    ctx.circle(0, 0, kAreaCircleRadius, Color{0, 0, 1, 1}, 1);
  });
}

void initCameraTriggerComponent(UserComponent& comp) {
  auto rec = Table::make();
  COLLISION_COUNT.set(*rec, 0);
  ALLOW_REPEAT_TRIGGER.set(*rec, false);
  RESPONDER.set(*rec, Value(UserDataDesc::create(Value(), Value(WILDCARD_TYPE))));
  comp.setExtraData(rec);
}

CameraBoundsChoice cameraBoundsOf(Node& level) {
  std::vector<Handle<Node>> areas;
  getNodeWithSpecificTypeRecursively(areas, level, GAMEPLAY_CAMERA_AREA_TYPE);
  CameraBoundsChoice choice;
  if (areas.empty()) return choice;
  // One area spans a single point, which the widening below turns into one screen around it.
  Vec2 first = areas.front()->position();
  // Seeding from the first area rather than from 0 keeps the origin out of the extremes when all
  // areas lie on one side of it.
  double l = first.x, r = first.x, t = first.y, b = first.y;
  for (const auto& h : areas) {
    Vec2 p = h->position();  // the node's own position, not through its parents
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  // Scaling comes before widening because the span is compared in screen pixels. In world units
  // the raw extremes stand, so a single area gives left equal to right and top equal to bottom.
  if (!cameraInWorldUnits()) {
    double s = displayMetrics().rootScaleRatio();
    l *= s;
    r *= s;
    t *= s;
    b *= s;
    widen(l, r, displayConstants().SCREEN_WIDTH, LEFT.name, RIGHT.name);
    widen(t, b, displayConstants().SCREEN_HEIGHT, TOP.name, BOTTOM.name);
  }
  choice.kind = CameraBoundsChoice::Bounded;
  // The table is made only for the bounded kind; the early return above leaves it unset.
  choice.bounds = Table::make();
  LEFT.set(*choice.bounds, l);
  TOP.set(*choice.bounds, t);
  RIGHT.set(*choice.bounds, r);
  BOTTOM.set(*choice.bounds, b);
  return choice;
}

void setupCameraArea() {
  const AreaFunctions& f = areaFunctions();
  PlutoPersist::declarePermanent(Value(f.start), userTypePermanentId(GAMEPLAY_CAMERA_AREA_TYPE, 1));
  PlutoPersist::declarePermanent(Value(f.render),
                                 userTypePermanentId(GAMEPLAY_CAMERA_AREA_TYPE, 2));
  PlutoPersist::declarePermanent(Value(f.preStart),
                                 userTypePermanentId(GAMEPLAY_CAMERA_AREA_TYPE, 3));
}

}  // namespace quop
