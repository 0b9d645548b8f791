/*
 * Moves a platform back and forth on a straight line between its starting position and that
 * position plus an offset, taking along the pawns that touch it. Init fills the record and binds
 * the functions; the start fixes the line's origin, hooks the fixture and lets the update run.
 * Each update advances a phase in seconds, derives the position from it and stores a world
 * velocity in the record. The contact callbacks keep the list of touching fixtures that the update
 * reads, and a platform nested directly under another adds its parent's stored velocity.
 */
#include "mechanics/moving_platform.h"

#include <string>
#include <vector>

#include "actor/actor_interface.h"
#include "actor/actor_record.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/node.h"
#include "level/arbiter_records.h"
#include "level/game_arbiter.h"
#include "mechanics/level_object.h"
#include "mechanics/touch_list.h"

namespace quop {

using namespace moving_platform_fields;

namespace {

using actor::makeVec;

constexpr const char* kNoFixture = "No fixture found, moving platform failed";
constexpr double kLongRide = 15;  // seconds on the platform that earn the achievement

// Declared ahead because the initializers of PlatformFunctions need them, while startPlatform
// itself calls platform().
void startPlatform(UserComponent& comp);
void endPlatform(UserComponent& comp);
void beginTouch(Fixture& own, Fixture& other, ContactPoints, double);
void endTouch(Fixture& own, Fixture& other, ContactPoints, double);

void triggerPlatformOn(UserComponent& comp) { TRIGGERED.set(comp.extraData(), true); }

void triggerPlatformOff(UserComponent& comp) {
  TRIGGERED.set(comp.extraData(), false);
  // Once untriggered, mpMove returns before it reaches the body, which would otherwise keep its
  // last velocity. Phase and direction stay in the record, so the next trigger resumes the trip
  // where it stopped.
  if (GameObject* go = comp.gameObject())
    if (auto* body = go->get<Body>()) body->setLinearVelocity({0, 0});
}

// By name: (node).
const Function* defineNodeFunction(const char* name, void (*fn)(Node&)) {
  return functions().define(name, [fn](CallArgs args) -> Value {
    if (Node* n = arg(args, 0).asNode()) fn(*n);
    return {};
  });
}

struct PlatformFunctions {
  const Function* move = defineComponentFunction("mpMove", mpMove);
  ContactHandler begin = defineContactHandler("MovingPlatform.onBeginContact", beginTouch);
  ContactHandler end = defineContactHandler("MovingPlatform.onEndContact", endTouch);
  const Function* start = defineComponentFunction("MovingPlatform.onStart", startPlatform);
  const Function* finish = defineComponentFunction("MovingPlatform.onEnd", endPlatform);
  const Function* locked =
      defineNodeFunction("MovingPlatform.changeToLockedAnimation", changeToLockedAnimation);
  const Function* unlocked =
      defineNodeFunction("MovingPlatform.changeToUnlockedAnimation", changeToUnlockedAnimation);
  const Function* triggerOn =
      defineComponentFunction("MovingPlatform.onTriggerOn", triggerPlatformOn);
  const Function* triggerOff =
      defineComponentFunction("MovingPlatform.onTriggerOff", triggerPlatformOff);
};
const PlatformFunctions& platform() {
  // Built on the first call, whether that comes from the setup or from a component's init, so the
  // names are defined once and later calls get the same pointers.
  static const PlatformFunctions f;
  return f;
}

bool isHero(const Fixture& f) {
  return userComponentOf(f.gameObject(), GAMEPLAY_PLAYER_TYPE) != nullptr;
}

void startPlatform(UserComponent& comp) {
  Table& r = *comp.extraData();
  // Replaces the origin taken at init, as the node may have been moved since. It is a position in
  // the parent's space, like the one mpMove sets.
  if (Node* n = comp.node()) writeVec(r, OLD_POSITION, n->position());
  // Throws without a fixture, and defineComponentFunction logs it. STARTED is then not set here,
  // so a platform fresh from init stays still.
  auto& fixture = requireComponent<Fixture>(comp, kNoFixture);
  const PlatformFunctions& f = platform();
  setBeginContact(fixture, f.begin);
  setEndContact(fixture, f.end);
  // Levels of earlier versions hold the starting phase as a plain number.
  if (Value phase = ELAPSED_TIME.raw(r); phase.isNumber())
    setParameter(r, ELAPSED_TIME, numberParameter(phase.asNumber(), 0.01));
  DIRECTION.set(r, 1);
  CONTACTS.set(r, Table::make());
  STARTED.set(r, true);
  VELOCITY_WORLD.set(r, makeVec({0, 0}));
}

void endPlatform(UserComponent& comp) {
  auto& fixture = requireComponent<Fixture>(comp, kNoFixture);
  setBeginContact(fixture, {});
  setEndContact(fixture, {});
}

UserComponent* platformOf(const Fixture& own) {
  return userComponentOf(own.gameObject(), MOVING_PLATFORM_TYPE);
}

void beginTouch(Fixture& own, Fixture& other, ContactPoints, double) {
  UserComponent* comp = platformOf(own);
  if (!comp || other.isSensor()) return;
  Table& r = *comp->extraData();
  appendTouch(r, CONTACTS, &other);
  // Starts the ride's clock, which endTouch reads through GetDiffTime when the hero leaves.
  if (paramBool(r, STARTED) && isHero(other)) GameArbiter::restartTimer(false);
}

void endTouch(Fixture& own, Fixture& other, ContactPoints, double) {
  UserComponent* comp = platformOf(own);
  if (!comp || other.isSensor()) return;
  Table& r = *comp->extraData();
  removeFirstTouch(r, CONTACTS, &other);
  if (paramBool(r, STARTED) && isHero(other) && GameArbiter::GetDiffTime() > kLongRide)
    arbiter_records::updateAchievementAndSave("ingame_1011", 100);
}

// Unlike setFieldValue, this turns a plain value into a typed parameter with a step of 0.01, so
// the phase stays editable.
void setElapsed(Table& r, double t) {
  if (auto param = ELAPSED_TIME.raw(r).asInstanceOf<UserDataDesc>())
    param->set(Value(t));
  else
    setParameter(r, ELAPSED_TIME, numberParameter(t, 0.01));
}

// The velocity of the platform above this one in the node tree, if any.
Vec2 parentVelocity(const Node& n) {
  // Looking one level up is enough: the parent's stored velocity already includes that of a
  // platform directly above it. A parent that has not started has none stored and counts as (0,
  // 0).
  Node* parent = n.parent();
  UserComponent* above =
      parent ? userComponentOf(parent->gameObject(), MOVING_PLATFORM_TYPE) : nullptr;
  return above ? readVec(*above->extraData(), VELOCITY_WORLD) : Vec2{};
}

void carryPawns(const Table& r, Vec2 velocity) {
  for (EngineObject* o : touches(r, CONTACTS)) {
    auto* f = dynamic_cast<Fixture*>(o);
    Node* n = f ? f->node() : nullptr;
    if (!n || !get_pawn(f->gameObject())) continue;
    // The shift is made in world space and then converted, because a pawn need not share the
    // platform's parent. Touching objects that are no pawns stay in the list but are not moved.
    Vec2 to = n->worldPosition() + velocity * FIXED_UPDATE_INTERVAL;
    n->setPosition(n->parent() ? n->parent()->worldToLocal(to) : to);
  }
}

void changeArt(Node& node, bool unlocked) {
  if (GameObject* go = node.gameObject())
    for (const auto& c : go->components())
      if (c->type() == BitmapSource::TYPE) {
        // Only art of the other state loads again.
        auto& source = static_cast<BitmapSource&>(*c);
        std::string name = lockedArtName(source.descFilename(), unlocked);
        if (name != source.descFilename()) source.load(name);
      }
  // A box maker child is passed over with its whole subtree, so the art below it keeps its state.
  for (const auto& child : node.children())
    if (!userComponentOf(child->gameObject(), GAMEPLAY_BOXMAKER_TYPE)) changeArt(*child, unlocked);
}

}  // namespace

void initMovingPlatformComponent(UserComponent& comp) {
  const PlatformFunctions& f = platform();
  auto record = Table::make();
  // Units per second: mpMove divides the offset's length by it to get the trip time.
  SPEED.set(record, 100);
  STARTED.set(record, false);
  OLD_POSITION.set(record, makeVec(comp.node() ? comp.node()->position() : Vec2{}));
  END_OFFSET.set(record, makeVec({0, 0}));
  setParameter(*record, ELAPSED_TIME, numberParameter(0, 0.01));
  DIRECTION.set(record, 1);
  NEED_TRIGGER.set(record, false);
  TRIGGERED.set(record, false);
  comp.setExtraData(record);
  comp.setUpdateFunction(f.move);
  comp.setFunction("onStart", f.start);
  comp.setFunction("onEnd", f.finish);
  comp.setFunction("onTriggerOn", f.triggerOn);
  comp.setFunction("onTriggerOff", f.triggerOff);
}

// For an offset of (300, 400) and a speed of 100, the length is 500 and the trip takes 5 seconds.
// At a phase of 2 the platform stands 0.4 of the way, at origin + (120, 160), and its own velocity
// going out is (60, 80).
void mpMove(UserComponent& comp) {
  Table& r = *comp.extraData();
  Node* n = comp.node();
  if (!n || !paramBool(r, STARTED)) return;
  if (paramBool(r, NEED_TRIGGER) && !paramBool(r, TRIGGERED)) return;
  double direction = paramNumber(r, DIRECTION, 1);
  // The phase counts up on the way out and down on the way back, so the same division gives the
  // position in both directions.
  double elapsed = paramNumber(r, ELAPSED_TIME) + FIXED_UPDATE_INTERVAL * direction;
  setElapsed(r, elapsed);
  Vec2 offset = readVec(r, END_OFFSET);
  double dist = offset.length();
  double speed = paramNumber(r, SPEED, 100);
  // Written as a negation so that NaN is turned away along with zero and negative speeds, before
  // the division.
  if (!(speed > 0)) return;
  double tripTime = dist / speed;
  double percent = 0;
  // A zero offset makes the trip time 0. The platform then rests at its origin with no velocity of
  // its own, but still passes on its parent's.
  if (tripTime != 0) {
    percent = elapsed / tripTime;
    // Only the fraction is clamped, not the stored phase: 5.01 of a 5 second trip places the
    // platform at the far end, and the following steps count down from 5.01.
    if (percent > 1) {
      percent = 1;
      direction = -1;
    } else if (percent < 0) {
      percent = 0;
      direction = 1;
    }
  }
  DIRECTION.set(r, direction);
  // Computed from the fixed origin each step instead of added to the last position, so rounding
  // errors do not build up.
  n->setPosition(readVec(r, OLD_POSITION) + offset * percent);
  Vec2 own = tripTime != 0 ? offset * (direction / tripTime) : Vec2{};
  Vec2 world = own + parentVelocity(*n);
  writeVec(r, VELOCITY_WORLD, world);
  carryPawns(r, world);
  // The body gets only the platform's own part; the sum with the parent's goes to the pawns and
  // the record.
  if (GameObject* go = comp.gameObject())
    if (auto* body = go->get<Body>()) body->setLinearVelocity(own);
}

// Only the update function is bound again; the record and the other bound functions stay as they
// are.
void repairMovingPlatform(Node& root) {
  std::vector<Handle<Node>> found;
  getNodeWithSpecificTypeRecursively(found, root, MOVING_PLATFORM_TYPE);
  for (const Handle<Node>& h : found)
    if (UserComponent* comp = userComponentOf(h ? h->gameObject() : nullptr, MOVING_PLATFORM_TYPE))
      comp->setUpdateFunction(platform().move);
}

void changeToLockedAnimation(Node& node) { changeArt(node, false); }
void changeToUnlockedAnimation(Node& node) { changeArt(node, true); }

void setupMovingPlatform() {
  const PlatformFunctions& f = platform();
  // The position in this list is the permanent number, from 1 for `move` to 9 for `triggerOff`, so
  // a further function belongs at the end.
  declarePermanents(MOVING_PLATFORM_TYPE,
                    {f.move, f.begin.function, f.end.function, f.start, f.finish, f.locked,
                     f.unlocked, f.triggerOn, f.triggerOff});
  // These two get a registry name but no permanent id here.
  defineComponentFunction("initMovingPlatformComponent", initMovingPlatformComponent);
  defineNodeFunction("repairMovingPlatform", repairMovingPlatform);
}

}  // namespace quop
