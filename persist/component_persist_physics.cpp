// Capture and rebuild of the physics components: body, fixture and joint, and the two joint
// rebuilds that images of older programs still name.
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joint.h"
#include "engine/scene/game_object.h"
#include "persist/component_fields.h"
#include "persist/component_persist.h"
#include "persist/permanent_ids.h"
#include "persist/persist_capture.h"
#include "persist/persist_values.h"
#include "persist/pluto_persist.h"

namespace quop {
using namespace body_fields;
using namespace fixture_fields;
using namespace joint_fields;
namespace {

// Goes first in each argument list built here; the rebuild functions hand it to the apply
// functions by way of rebuildVersion.
constexpr double kVersion = PlutoPersist::version;

// A null pointer becomes an empty value instead of being left out, so the arguments after it keep
// their positions.
Value componentOrNil(Component* c) { return c ? Value(c) : Value(); }
Value bodyOrNil(Body* b) { return b ? Value(b) : Value(); }

// --- Body.

RebuildCall persist_body(Body& b) {
  GameObject* go = b.gameObject();
  // The transform rides along only so that it is rebuilt before the body.
  return {"recreate_body",
          {kVersion, go, componentOrNil(go->find(GC_TRANSFORM_TYPE)),
           fetchdata_body(b, Table::make())}};
}

// recreate_body(version, go, transform, objectData)
Value recreate_body(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_body");
  if (!go) return {};
  logDebug("Revive box2d body component!");
  auto* b = go->add<Body>();
  // The record is argument 3 because the transform holds position 2, which is not read here. With
  // no table there the body keeps the values it was created with.
  if (const TablePtr& data = arg(a, 3).asTable()) applydata_body(*b, rebuildVersion(a), *data);
  return b;
}

// --- Fixture.

RebuildCall persist_fixture(Fixture& f) {
  GameObject* go = f.gameObject();
  // Position 2 names the body of the same game object, empty if it has none. recreate_fixture
  // reads it, unlike the transform in a body's call.
  return {
      "recreate_fixture",
      {kVersion, go, componentOrNil(go->find(GC_BODY_TYPE)), fetchdata_fixture(f, Table::make())}};
}

// recreate_fixture(version, go, body, objectData)
Value recreate_fixture(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_fixture");
  if (!go) return {};
  logDebug("Revive fixture component!");
  auto* f = go->add<Fixture>(ctx.built<Body>(arg(a, 2)));
  if (const TablePtr& data = arg(a, 3).asTable()) applydata_fixture(*f, rebuildVersion(a), *data);
  return f;
}

// --- Joint.

RebuildCall persist_joint(Joint& j) {
  // The two bodies travel inside the record, not as arguments of their own, so the record is
  // argument 2 here and not 3 as for body and fixture.
  auto data = Table::make();
  fetchdata_joint(j, *data);
  return {"recreate_joint", {kVersion, j.gameObject(), data}};
}

// recreate_joint(version, go, objectData)
Value recreate_joint(RebuildContext& ctx, CallArgs a) {
  GameObject* go = rebuildTarget(ctx, a, "recreate_joint");
  if (!go) return {};
  logDebug("Revive joint component!");
  auto* j = go->add<Joint>();
  if (const TablePtr& data = arg(a, 2).asTable()) applydata_joint(*j, rebuildVersion(a), *data);
  return j;
}

// recreate_revolutejoint / recreate_distancejoint(version, go, body_a, body_b, anchor_a,
// anchor_b): what images stored before joints had a capture of their own.
Value recreateOldJoint(RebuildContext& ctx, CallArgs a, JointKind kind, const char* name) {
  GameObject* go = rebuildTarget(ctx, a, name);
  if (!go) return {};
  logDebug(kind == JointKind::Revolute ? "Revive revolute joint component!"
                                       : "Revive distance joint component!");
  auto* j = go->add<Joint>();
  Body* bodyA = ctx.built<Body>(arg(a, 2));
  Body* bodyB = ctx.built<Body>(arg(a, 3));
  // Each end that was found is set on its own, but create needs both; with one body missing, the
  // Joint component is returned without create having been called.
  if (bodyA) j->setBodyA(bodyA);
  if (bodyB) j->setBodyB(bodyB);
  if (bodyA && bodyB) j->create(kind, pointOr(arg(a, 4)), pointOr(arg(a, 5)));
  return j;
}

}  // namespace

// --- Field records.

TablePtr fetchdata_body(const Body& b, TablePtr data) {
  if (!data) data = Table::make();
  BODY_TYPE.set(*data, static_cast<int>(b.type()));
  ACTIVE.set(*data, b.enabled());
  AWAKE.set(*data, b.awake());
  return data;
}

void applydata_body(Body& b, double /*version*/, const Table& data) {
  // A missing field falls back to the body's present value, so a partial record changes only what
  // it names. The setters still run in each case.
  b.setType(static_cast<BodyType>(intOr(BODY_TYPE.raw(data), static_cast<int>(b.type()))));
  b.setEnabled(boolOr(ACTIVE.raw(data), b.enabled()));
  b.setAwake(boolOr(AWAKE.raw(data), b.awake()));
}

TablePtr fetchdata_fixture(const Fixture& f, TablePtr data) {
  if (!data) data = Table::make();
  FIXTURE_TYPE.set(*data, static_cast<int>(f.shapeType()));
  CENTER_X.set(*data, f.centre().x);
  CENTER_Y.set(*data, f.centre().y);
  // Only the measures of the present shape are written; ShapeType::None leaves just the centre and
  // the fields after the switch.
  switch (f.shapeType()) {
    case ShapeType::Box:
      HALF_WIDTH.set(*data, f.halfWidth());
      HALF_HEIGHT.set(*data, f.halfHeight());
      break;
    case ShapeType::Edge:
      EDGE_A.set(*data, pointRecord(f.edgeA()));
      EDGE_B.set(*data, pointRecord(f.edgeB()));
      break;
    case ShapeType::Circle:
      RADIUS.set(*data, f.radius());
      break;
    case ShapeType::None:
      break;
  }
  COLLISION_ID.set(*data, f.collisionId());
  DENSITY.set(*data, f.density());
  FRICTION.set(*data, f.friction());
  RESTITUTION.set(*data, f.restitution());
  IS_SENSOR.set(*data, f.isSensor());
  // Tag 0 is left out of the record, and applydata_fixture then keeps the tag the fixture already
  // has.
  if (f.tag() != 0) TAG.set(*data, f.tag());
  return data;
}

void applydata_fixture(Fixture& f, double /*version*/, const Table& data) {
  Vec2 centre{numberOr(CENTER_X.raw(data), 0), numberOr(CENTER_Y.raw(data), 0)};
  // A number that matches none of the three shapes goes to default: no shape is set and centre
  // stays unused.
  switch (wholeOr(FIXTURE_TYPE.raw(data), -1, -1, 2)) {
    case static_cast<int>(ShapeType::Box):
      logDebug("Apply box");
      // The record holds half sizes while setBox is given whole ones: a stored half width of 1.5
      // is passed as 3, a missing one as 0.
      f.setBox(2 * numberOr(HALF_WIDTH.raw(data), 0), 2 * numberOr(HALF_HEIGHT.raw(data), 0),
               centre);
      break;
    case static_cast<int>(ShapeType::Edge):
      logDebug("Apply edge");
      f.setEdge(pointOr(EDGE_A.get(data)), pointOr(EDGE_B.get(data)), centre);
      break;
    case static_cast<int>(ShapeType::Circle):
      logDebug("Apply circle");
      f.setCircle(numberOr(RADIUS.raw(data), 0), centre);
      break;
    default:  // no shape; the rest is set all the same
      break;
  }
  // From here on a missing field keeps the fixture's own value, whereas the box and circle
  // measures above fall back to 0.
  f.setCollisionId(intOr(COLLISION_ID.raw(data), f.collisionId()));
  f.setDensity(numberOr(DENSITY.raw(data), f.density()));
  f.setFriction(numberOr(FRICTION.raw(data), f.friction()));
  f.setRestitution(numberOr(RESTITUTION.raw(data), f.restitution()));
  f.setSensor(boolOr(IS_SENSOR.raw(data), f.isSensor()));
  if (TAG.in(data)) f.setTag(intOr(TAG.raw(data), f.tag()));
}

void fetchdata_joint(const Joint& j, Table& data) {
  JOINT_TYPE.set(data, static_cast<int>(j.kind()));
  BODY_A.set(data, bodyOrNil(j.bodyA()));
  BODY_B.set(data, bodyOrNil(j.bodyB()));
  ANCHOR_A.set(data, pointRecord(j.anchorA()));
  ANCHOR_B.set(data, pointRecord(j.anchorB()));
}

Joint& applydata_joint(Joint& j, double /*version*/, const Table& data) {
  Body* bodyA = BODY_A.get(data).asComponentOf<Body>();
  Body* bodyB = BODY_B.get(data).asComponentOf<Body>();
  if (bodyA) j.setBodyA(bodyA);
  if (bodyB) j.setBodyB(bodyB);
  if (bodyA && bodyB) {
    // Limited to the int range so that the cast to JointKind below loses nothing. The check
    // against the two known kinds then keeps other numbers away from create; the bodies stay set
    // in that case.
    int64_t kind = wholeOr(JOINT_TYPE.raw(data), 0, INT32_MIN, INT32_MAX);
    if (kind == static_cast<int>(JointKind::Revolute) ||
        kind == static_cast<int>(JointKind::Distance))
      j.create(static_cast<JointKind>(kind), pointOr(ANCHOR_A.get(data)),
               pointOr(ANCHOR_B.get(data)));
  }
  return j;
}

std::optional<RebuildCall> capturePhysicsComponent(Component& c) {
  // The casts rely on type() matching the real class. An empty result tells captureComponent,
  // which asks here last, that there is no capture for the component.
  switch (c.type()) {
    case GC_BODY_TYPE:
      return persist_body(static_cast<Body&>(c));
    case GC_FIXTURE_TYPE:
      return persist_fixture(static_cast<Fixture&>(c));
    case GC_JOINT_TYPE:
      return persist_joint(static_cast<Joint&>(c));
    default:
      return std::nullopt;
  }
}

void registerPhysicsRebuilds() {
  // The names have to stay equal to those the persist functions return, or a captured call would
  // name a function that is not registered.
  addRebuild("recreate_body", PERM_RECREATE_BODY, recreate_body);
  addRebuild("recreate_fixture", PERM_RECREATE_FIXTURE, recreate_fixture);
  addRebuild("recreate_joint", PERM_RECREATE_JOINT, recreate_joint);
  // Both old joint calls share one function, and the lambda supplies the kind that their arguments
  // do not carry. No capture above returns these names; they serve reading only.
  addRebuild("recreate_revolutejoint", 0, [](RebuildContext& ctx, CallArgs a) {
    return recreateOldJoint(ctx, a, JointKind::Revolute, "recreate_revolutejoint");
  });
  addRebuild("recreate_distancejoint", 0, [](RebuildContext& ctx, CallArgs a) {
    return recreateOldJoint(ctx, a, JointKind::Distance, "recreate_distancejoint");
  });

  // The editor's undo records call these by name too; only the apply functions have ids.
  defineFetch<Body>("fetchdata_body", 0, fetchdata_body);
  defineApply<Body>("applydata_body", PERM_APPLYDATA_BODY, applydata_body);
  defineFetch<Fixture>("fetchdata_fixture", 0, fetchdata_fixture);
  defineApply<Fixture>("applydata_fixture", PERM_APPLYDATA_FIXTURE, applydata_fixture);
  defineFetch<Joint>("fetchdata_joint", 0, fetchdata_joint);
  defineApply<Joint>("applydata_joint", PERM_APPLYDATA_JOINT, applydata_joint);
}

}  // namespace quop
