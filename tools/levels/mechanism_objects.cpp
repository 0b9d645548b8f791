/*
 * Builds each mechanism as a node in steps: a picture at its place, a collision shape where it has
 * one, a user component with its matching init function, and then the designer's settings written
 * into that component's extra data. Y grows downwards, so a place given as ground or top edge
 * becomes a centre by subtracting or adding about half the height. Wiring comes afterwards and
 * needs both nodes made: responderOf finds the component to drive on one node, and setResponder
 * stores its address in the sender on another. Each maker hands ownership of its node to the
 * caller.
 */
#include "tools/levels/mechanism_objects.h"

#include "core/constants.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "mechanics/auto_flip_board.h"
#include "mechanics/boot.h"
#include "mechanics/bumper.h"
#include "mechanics/dog.h"
#include "mechanics/door.h"
#include "mechanics/fragile_board.h"
#include "mechanics/ghost_platform.h"
#include "mechanics/hammer.h"
#include "mechanics/hold_switch.h"
#include "mechanics/hole.h"
#include "mechanics/level_object.h"
#include "mechanics/moving_platform.h"
#include "mechanics/portal_in.h"
#include "mechanics/portal_out.h"
#include "mechanics/pressure_trigger.h"
#include "mechanics/push_trigger.h"
#include "mechanics/rolling_stone.h"
#include "mechanics/speed_platform.h"
#include "mechanics/switch.h"
#include "tools/levels/object_parts.h"

namespace quop::levels {

using namespace parts;

namespace {

// The kinds that answer a sender's calls, in the order a node is searched for one.
constexpr int kResponderTypes[] = {GAMEPLAY_DOOR_TYPE,          GAMEPLAY_GHOSTPLATFORM_TYPE,
                                   MOVING_PLATFORM_TYPE,        GAMEPLAY_HAMMER_TYPE,
                                   GAMEPLAY_AUTOFLIPBOARD_TYPE, GAMEPLAY_ROLLINGSTONE_TYPE};
// Searched by setResponder in this order; a sender kind left out of this list would be passed over
// there without any error.
constexpr int kSenderTypes[] = {GAMEPLAY_SWITCH_TYPE, GAMEPLAY_HOLDSWITCH_TYPE,
                                GAMEPLAY_PRESSURETRIGGER_TYPE, GAMEPLAY_PUSHTRIGGER_TYPE};

// A solid body of the kind at `at`, showing `art`.
std::unique_ptr<Node> block(const char* art, Vec2 at, double w, double h, const char* name,
                            BodyType type = BodyType::Static) {
  // The box takes w and h as given, whatever the picture measures, so makers of variable size
  // stretch the picture themselves with setScale.
  auto n = tileAt(art, at, name);
  Body* body = n->gameObject()->add<Body>();
  body->setType(type);
  n->gameObject()->add<Fixture>(body)->setBox(w, h);
  return n;
}

}  // namespace

std::unique_ptr<Node> makeSwitch(Vec2 feet) {
  // The lever turns round its foot, which is the middle of its picture.
  auto n = tileAt("switch.yaml", {feet.x, feet.y - 20}, "switch");
  // The centre lies 20 above the ground and the box is 40 high, so its lower edge meets `feet`:
  // with feet.y at 600 it covers 560 to 600.
  addStaticBox(*n, 40, 40, true, SWITCH_COLLISION_TYPE);
  addComponent(*n, GAMEPLAY_SWITCH_TYPE, initSwitchComponent);
  addTile(*n, "switch-base.yaml", {0, 4})->setZOrder(-1);
  return n;
}

std::unique_ptr<Node> makeHoldSwitch(Vec2 feet) {
  auto n = tileAt("holdswitch.yaml", {feet.x, feet.y - 24}, "hold switch");
  addStaticBox(*n, 40, 40, true, HOLDSWITCH_COLLISION_TYPE);
  // The gears are its first two children.
  for (Vec2 g : {Vec2{-12, -20}, Vec2{12, -20}}) addTile(*n, "holdswitch_gear.yaml", g);
  addComponent(*n, GAMEPLAY_HOLDSWITCH_TYPE, initHoldSwitchComponent);
  return n;
}

std::unique_ptr<Node> makePlate(double x, double top, bool pressure) {
  // Half the height of 20 is added to turn the top edge into a centre: a top of 500 gives a centre
  // of 510.
  auto n = block(pressure ? "pressuretrigger.yaml" : "pushtrigger.yaml", {x, top + 10}, 100, 20,
                 pressure ? "pressure plate" : "push plate");
  // The type and the init function must be chosen by the same flag, or the component would be set
  // up as the other kind of plate.
  addComponent(*n, pressure ? GAMEPLAY_PRESSURETRIGGER_TYPE : GAMEPLAY_PUSHTRIGGER_TYPE,
               pressure ? initPressureTriggerComponent : initPushTriggerComponent);
  return n;
}

// Uses the first sender component found on the node and then stops. A node without one is left
// unchanged and nothing is reported.
void setResponder(Node& sender, UserComponent& responder) {
  for (int type : kSenderTypes)
    if (UserComponent* c = userComponentOf(sender.gameObject(), type)) {
      // The field must already hold a descriptor: the address goes inside it and the field itself
      // is not replaced. With anything else in the field the link is silently not made.
      if (auto ref = RESPONDER.get(*c->extraData()).asInstanceOf<UserDataDesc>())
        ref->set(Value(&responder));
      return;
    }
}

// Gives null when the node has none of the listed kinds, so check the result before dereferencing
// it for setResponder, which takes a reference.
UserComponent* responderOf(Node& node) {
  for (int type : kResponderTypes)
    if (UserComponent* c = userComponentOf(node.gameObject(), type)) return c;
  return nullptr;
}

std::unique_ptr<Node> makeDoor(double x, double groundTop, double height, bool open) {
  // A door opens by sliding up its own height: placed open, it stands that much higher.
  double foot = open ? groundTop - height : groundTop;
  // With groundTop 600 and height 160, a shut door is centred at 520 and covers 440 to 600; an
  // open one is centred at 360 and covers 280 to 440.
  auto n = block("door2.yaml", {x, foot - height / 2}, 40, height, "door");
  // The picture fits a door 160 high and only its height is stretched: a door of 240 gets a scale
  // of 1.5.
  if (height != 160) n->transform()->setScale({1, height / 160});
  UserComponent& c = addComponent(*n, GAMEPLAY_DOOR_TYPE, initDoorComponent);
  // The flag has to agree with the raised position chosen above; a shut door keeps the value its
  // component starts with.
  if (open) setFieldValue(*c.extraData(), door_fields::OPEN, true);
  return n;
}

std::unique_ptr<Node> makeGhostPlatform(Vec2 centre, bool solid) {
  auto n = block("triggerghostplatform_locked.yaml", centre, 160, 30, "ghost platform");
  TRIGGERED.set(
      *addComponent(*n, GAMEPLAY_GHOSTPLATFORM_TYPE, initTriggerGhostPlatformComponent).extraData(),
      solid);
  return n;
}

std::unique_ptr<Node> makeMovingPlatform(Vec2 centre, Vec2 offset, double speed, bool needTrigger,
                                         double phase) {
  // A kinematic body moves by its own velocity, so neither gravity nor the hero's weight shifts
  // it.
  auto n = block("movingplatform.yaml", centre, 192, 20, "moving platform", BodyType::Kinematic);
  UserComponent& c = addComponent(*n, MOVING_PLATFORM_TYPE, initMovingPlatformComponent);
  Table& r = *c.extraData();
  // The far end is stored relative to the centre, not as a place in the level: from (400, 300) an
  // offset of (200, 0) leads to (600, 300).
  writeVec(r, moving_platform_fields::END_OFFSET, offset);
  setFieldValue(r, moving_platform_fields::SPEED, speed);
  NEED_TRIGGER.set(r, needTrigger);
  // The starting phase: seconds into the trip.
  if (phase != 0) setFieldValue(r, ELAPSED_TIME, phase);
  return n;
}

std::unique_ptr<Node> makeHammer(Vec2 strike, double phase, bool needTrigger) {
  auto n = block("hammer_1_locked.yaml", strike, 160, 50, "hammer");
  addTile(*n, "hammer_2_locked.yaml", {0, 0});
  UserComponent& c = addComponent(*n, GAMEPLAY_HAMMER_TYPE, initHammerComponent);
  setFieldValue(*c.extraData(), ELAPSED_TIME, phase);
  setFieldValue(*c.extraData(), NEED_TRIGGER, needTrigger);
  return n;
}

std::unique_ptr<Node> makeBoot(Vec2 feet, int facing, bool cycling) {
  auto n = tileAt("boot_base.yaml", {feet.x, feet.y - 20}, "kick boot");
  addStaticBox(*n, 40, 40, true);
  // The leg is its first child.
  addTile(*n, "boot.yaml", {0, 0});
  UserComponent& c = addComponent(*n, GAMEPLAY_BOOT_TYPE, initBootComponent);
  // Reduced to a bare sign: any negative `facing` gives -1, while zero and positive values give 1.
  DIRECTION.set(*c.extraData(), facing < 0 ? -1 : 1);
  boot_fields::IS_CYCLE.set(*c.extraData(), cycling);
  return n;
}

std::unique_ptr<Node> makeBumper(Vec2 feet) {
  auto n = block("bumper.yaml", {feet.x, feet.y - 20}, 80, 40, "bumper");
  addComponent(*n, GAMEPLAY_BUMPER_TYPE, initBumperComponent);
  return n;
}

std::unique_ptr<Node> makeHole(Vec2 centre, double w, double h) {
  auto n = tileAt("hole.yaml", centre, "hole");
  addStaticBox(*n, w, h, true);
  // Only the width of the picture follows the region, with a scale of 2 at w = 256; `h` changes
  // the collision box alone.
  n->transform()->setScale({w / 128, 1});
  addComponent(*n, GAMEPLAY_HOLE_TYPE, initHoleComponent);
  return n;
}

std::unique_ptr<Node> makePortalOut(Vec2 feet) {
  auto n = tileAt("portal_out.yaml", {feet.x, feet.y - 35}, "portal exit");
  addStaticBox(*n, 60, 60, true);
  addComponent(*n, GAMEPLAY_PORTALOUT_TYPE, initPortalOutComponent);
  return n;
}

// The exit must be made first. If `exit` carries no portal exit component, the entrance is still
// returned, but unlinked.
std::unique_ptr<Node> makePortalIn(Vec2 feet, Node& exit) {
  auto n = tileAt("portal_in.yaml", {feet.x, feet.y - 35}, "portal entrance");
  addStaticBox(*n, 60, 60, true);
  UserComponent& c = addComponent(*n, GAMEPLAY_PORTALIN_TYPE, initPortalInComponent);
  if (UserComponent* out = userComponentOf(exit.gameObject(), GAMEPLAY_PORTALOUT_TYPE))
    if (auto ref = portal_in_fields::PORTAL_OUT.get(*c.extraData()).asInstanceOf<UserDataDesc>())
      ref->set(Value(out));
  return n;
}

std::unique_ptr<Node> makeRollingStone(Vec2 feet) {
  // The circle's radius is 50, so a centre 51 above the ground leaves a gap of 1 and the dynamic
  // body does not start out overlapping it.
  auto n = tileAt("rollingstone.yaml", {feet.x, feet.y - 51}, "rolling stone");
  Body* body = n->gameObject()->add<Body>();
  body->setType(BodyType::Dynamic);
  n->gameObject()->add<Fixture>(body)->setCircle(50);
  n->gameObject()->add<ParticleEmitter>()->setPaused(true);
  addComponent(*n, GAMEPLAY_ROLLINGSTONE_TYPE, initRollingStoneComponent);
  return n;
}

std::unique_ptr<Node> makeFragileBoard(double x, double top) {
  auto n = block("fragile_board.yaml", {x, top + 12}, 160, 24, "fragile board");
  addComponent(*n, GAMEPLAY_FRAGILEBOARD_TYPE, initFragileBoardComponent);
  return n;
}

// Expects x1 to be greater than x0, as the difference is used as both width and scale: 100 to 484
// gives a width of 384, a centre of 292 and a scale of 2.
std::unique_ptr<Node> makeSpeedPlatform(double x0, double x1, double top, double speed) {
  double w = x1 - x0;
  auto n = block("speedplatform.yaml", {(x0 + x1) / 2, top + 20}, w, 40, "speed platform");
  n->transform()->setScale({w / 192, 1});
  // The sign of `speed` survives only in this flip, since the field below gets the magnitude: -3
  // becomes a flipped picture and a speed of 3.
  if (speed < 0) n->gameObject()->get<Sprite>()->setFlipHorizontal(true);
  UserComponent& c = addComponent(*n, GAMEPLAY_SPEEDPLATFORM_TYPE, initSpeedPlatformComponent);
  speed_platform_fields::SPEED.set(*c.extraData(), std::abs(speed));
  return n;
}

std::unique_ptr<Node> makeAutoFlipBoard(Vec2 centre, double degrees, double speed,
                                        bool needTrigger) {
  auto n = block("motor_platform.yaml", centre, 192, 40, "auto flip board", BodyType::Kinematic);
  // The transform takes radians, so 90 becomes about 1.5708; `speed` is passed on unconverted, in
  // degrees a second.
  n->transform()->setRotation(degrees * 3.14159265358979323846 / 180);
  Table& r = *addComponent(*n, GAMEPLAY_AUTOFLIPBOARD_TYPE, initAutoFlipboardComponent).extraData();
  auto_flip_board_fields::SPEED.set(r, speed);
  NEED_TRIGGER.set(r, needTrigger);
  return n;
}

std::unique_ptr<Node> makeDog(Vec2 feet, int facing) {
  auto n = tileAt("dog/dog_waiting_1.yaml", {feet.x, feet.y - 30}, "dog");
  // The picture is mirrored only for a positive `facing`. No body or fixture is added, so nothing
  // collides with the dog.
  n->gameObject()->get<Sprite>()->setFlipHorizontal(facing > 0);
  addComponent(*n, GAMEPLAY_DOG_TYPE, initDogComponent);
  return n;
}

}  // namespace quop::levels
