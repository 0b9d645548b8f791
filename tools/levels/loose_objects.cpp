/*
 * Builds the nodes of level objects such as ropes, boxes, explosives and triggers. Each maker
 * starts from a picture or an empty node, adds a body, fixture and component as the object needs,
 * and writes the level's values into the component's record. It hands the finished node to the
 * caller, who owns it. Links between objects are pointers stored in those records, so the object
 * pointed at must be built first.
 */
#include "tools/levels/loose_objects.h"

#include <cmath>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/camera_area.h"
#include "mechanics/box.h"
#include "mechanics/box_maker.h"
#include "mechanics/constant_force.h"
#include "mechanics/demo_impulse.h"
#include "mechanics/explosion.h"
#include "mechanics/flip_marker.h"
#include "mechanics/flip_marker_stick.h"
#include "mechanics/hit_trigger.h"
#include "mechanics/level_object.h"
#include "mechanics/rope.h"
#include "mechanics/star_timer.h"
#include "tools/levels/object_parts.h"

namespace quop::levels {

using namespace parts;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Points a typed reference field of the component's record at `target`.
void refer(UserComponent& comp, const Field<Value>& field, UserComponent& target) {
  // The field already holds a typed descriptor, and the target is set inside it, which keeps the
  // descriptor itself in place. A field without one is left as it is.
  if (auto ref = field.get(*comp.extraData()).asInstanceOf<UserDataDesc>())
    ref->set(Value(&target));
}

// Comes before the fixture, which is constructed with a pointer to its body. The game object keeps
// the body; callers get a reference for further setting up.
Body& addBody(Node& n, BodyType type) {
  Body* body = n.gameObject()->add<Body>();
  body->setType(type);
  return *body;
}

}  // namespace

// `centre` is the middle of the picture. The star is taken by reference, so its component must
// exist before the timer is made.
std::unique_ptr<Node> makeStarTimer(Vec2 centre, UserComponent& star, double seconds) {
  auto n = tileAt("time_00.yaml", centre, "star timer");
  UserComponent& c = addComponent(*n, GAMEPLAY_STAR_TIMER_TYPE, initStarTimerComponent);
  setFieldValue(*c.extraData(), star_timer_fields::DISMISS_TIME, seconds);
  refer(c, star_timer_fields::LINKED_STAR, star);
  return n;
}

std::unique_ptr<Node> makeRope(Vec2 top, double length, int segments) {
  // The anchor is a plain object; each segment hangs from the one above, its node at its
  // lower end, its picture and its fixture reaching up to its parent.
  auto anchor = emptyAt(top, "rope");
  addTile(*anchor, "rope_hook.yaml", {0, 0})->setZOrder(1);
  // Zero or negative segments count as one, here and in the loop. A length of 256 in 4 segments
  // gives pieces of 64; in 2 segments, pieces of 128 with the picture stretched twofold.
  double piece = length / std::max(1, segments);
  Node* parent = anchor.get();
  for (int i = 0; i < std::max(1, segments); ++i) {
    auto s = parts::emptyAt({0, piece}, "rope segment");
    addTile(*s, "rope.yaml", {0, -piece / 2}, {1, piece / 64});
    Body& body = addBody(*s, BodyType::Static);
    Fixture* f = s->gameObject()->add<Fixture>(&body);
    // With y downwards, the negative offset centres the box half a piece above the node, so it
    // spans from the parent to the node.
    f->setBox(16, piece, {0, -piece / 2});
    f->setSensor(true);
    addComponent(*s, GAMEPLAY_ROPE_TYPE, initRopeComponent);
    // The next segment becomes a child of this one, so the offsets add up: with pieces of 64 the
    // third node lies 192 below the anchor. The segment is moved away here and must be complete by
    // then.
    parent = parent->addChild(std::move(s));
  }
  return anchor;
}

std::unique_ptr<Node> makeBox(Vec2 feet) {
  // Half the box's 48 units: feet at y 600 put the centre at 576 and the lower edge back at 600.
  auto n = tileAt("box.yaml", {feet.x, feet.y - 24}, "box");
  Body& body = addBody(*n, BodyType::Dynamic);
  Fixture* f = n->gameObject()->add<Fixture>(&body);
  f->setBox(48, 48);
  f->setDensity(1);
  addComponent(*n, GAMEPLAY_BOX_TYPE, initBoxComponent);
  return n;
}

std::unique_ptr<Node> makeBoxMaker(Vec2 centre, double degrees, double every, double push) {
  auto n = emptyAt(centre, "box maker");
  // The mouth is its first child: boxes come out along the mouth's x axis.
  Node* mouth = addTile(*n, "box_maker_animation.yaml", {0, 0});
  // The description gives degrees, the transform takes radians: 90 becomes about 1.571.
  mouth->transform()->setRotation(degrees * kPi / 180);
  Table& r = *addComponent(*n, GAMEPLAY_BOXMAKER_TYPE, initBoxMakerComponent).extraData();
  setFieldValue(r, box_maker_fields::FREQUENCY, every);
  setFieldValue(r, box_maker_fields::FORCE, push);
  return n;
}

std::unique_ptr<Node> makeExplosive(Vec2 feet, double range, double power) {
  auto n = tileAt("Item/garlic.yaml", {feet.x, feet.y - 24}, "explosive");
  Body& body = addBody(*n, BodyType::Dynamic);
  Fixture* f = n->gameObject()->add<Fixture>(&body);
  // The radius equals the lift of 24 above, so the circle's lowest point lies at `feet`.
  f->setCircle(24);
  f->setDensity(1);
  f->setTag(0);
  Table& r = *addComponent(*n, GAMEPLAY_EXPLOSION_TYPE, initExplosionComponent).extraData();
  setFieldValue(r, explosion_fields::RANGE, range);
  setFieldValue(r, explosion_fields::POWER, power);
  return n;
}

// `bottom` must be greater than `top`, since the sign's scale divides by the height. The stick
// component sits on the post and the flip marker on the sign, so a post without a sign has only
// the former.
std::unique_ptr<Node> makeStickPost(double x, double top, double bottom, bool sign) {
  // The post is one picture of the striped pole, stretched to its height: the stick plays
  // the picture's frames once something has touched it.
  double h = bottom - top;
  auto n = tileAt("turn2.yaml", {x, (top + bottom) / 2}, "turn");
  n->transform()->setScale({1, h / 128});
  addStaticBox(*n, 48, h, false, FLIPPER_COLLISION_TYPE);
  addComponent(*n, GAMEPLAY_FLIP_MARKER_STICK_TYPE, initFlipMakerStickComponent);
  if (sign) {
    // The sign stays its own size on the stretched pole.
    Node* s = addTile(*n, "turn.yaml", {0, (-h / 2 + 40) * 128 / h}, {1, 128 / h});
    addComponent(*s, GAMEPLAY_FLIPMAKER_TYPE, initFlipMakerComponent);
  }
  return n;
}

void addConstantForce(Node& object, Vec2 force, Vec2 at) {
  Table& r =
      *addComponent(object, GAMEPLAY_CONSTANTFORCE_TYPE, initConstantForceComponent).extraData();
  constant_force_fields::FORCE_X.set(r, force.x);
  constant_force_fields::FORCE_Y.set(r, force.y);
  constant_force_fields::POINT_X.set(r, at.x);
  constant_force_fields::POINT_Y.set(r, at.y);
}

// Takes no strength or direction: the record stays as initImpulseComponent sets it up.
void addDemoImpulse(Node& object) {
  addComponent(object, GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE, initImpulseComponent);
}

std::unique_ptr<Node> makeTrigger(Vec2 centre, double w, double h, bool camera, int count,
                                  bool repeat) {
  auto n = emptyAt(centre, camera ? "camera trigger" : "hit trigger");
  // The collision type here and the component below must be chosen by the same `camera` flag, so
  // that the two belong together.
  addStaticBox(*n, w, h, true, camera ? CAMERATRIGGER_COLLISION_TYPE : HITTRIGGER_COLLISION_TYPE);
  UserComponent& c = camera
                         ? addComponent(*n, GAMEPLAY_CAMERATRIGGER_TYPE, initCameraTriggerComponent)
                         : addComponent(*n, GAMEPLAY_HITTRIGGER_TYPE, initHitTriggerComponent);
  // The camera trigger keeps the hit trigger's fields under the same names.
  hit_trigger_fields::COLLISION_COUNT.set(*c.extraData(), count);
  hit_trigger_fields::ALLOW_REPEAT_TRIGGER.set(*c.extraData(), repeat);
  return n;
}

void setTriggerResponder(Node& trigger, UserComponent& responder) {
  // makeTrigger adds one of the two components, so trying both spares the caller from knowing
  // which. A node with neither is left unchanged.
  for (int type : {GAMEPLAY_HITTRIGGER_TYPE, GAMEPLAY_CAMERATRIGGER_TYPE})
    if (UserComponent* c = userComponentOf(trigger.gameObject(), type))
      refer(*c, RESPONDER, responder);
}

// Can be null for a node without a star component; makeStarTimer takes a reference, so test the
// result before passing it on.
UserComponent* starOf(Node& node) { return userComponentOf(node.gameObject(), GAMEPLAY_STAR_TYPE); }

}  // namespace quop::levels
