// The hero's decisions between taps: landing, items, grabbing a ledge, the blocked walk into
// STOP and out of it, hanging on, leaving a ladder at its ends, and the controller's hooks
// for HANG, GOTKEY and GOTCHEST.
#include <cmath>
#include <functional>

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/actor_sound.h"
#include "actor/player/player.h"
#include "actor/player/player_constants.h"
#include "actor/player/player_controller.h"
#include "actor/player/player_fields.h"
#include "actor/player/player_pawn.h"
#include "actor/state_dispatch.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop::actor::player {
namespace {

// A contact point counts as ground under the hero below 60 degrees from straight down.
bool isLandingPoint(const ContactPoint& p) { return p.normal.dot({0, 1}) > 0.5; }

// One point within the landing angle is enough, even if others touch a wall; no points at all
// means no landing.
bool anyLanding(ContactPoints points) {
  for (const ContactPoint& p : points)
    if (isLandingPoint(p)) return true;
  return false;
}

// The blocked-walk detection counts presolves whose distance changed by less than this.
constexpr double kUnmoved = 0.1;
// Ten fixed steps' worth of unmoved presolves are needed before a blocked walk becomes STOP.
constexpr double kStopDelay = 10 * FIXED_UPDATE_INTERVAL;
// A level edge stays grabbable while |(-1, 0) . edge| is at least this.
constexpr double kLevelEdge = 0.75;

// Timers count whole steps; this keeps "reached n steps" exact with floating sums.
constexpr double kEpsilon = 1e-9;

// Pairs the state to enter with the animation to show there. updateController_walk reads both back
// later, when the contact that caused them may be over.
TablePtr taskRecord(ActorState next, int anim) {
  auto t = Table::make();
  TASK_NEXT_STATE.set(*t, state(next));
  TASK_ANIM_STATE.set(*t, anim);
  return t;
}

}  // namespace

// Without a component or a pawn this is false, so the contact is handled as if nothing had
// filtered it.
bool PlayerController::filtered(Fixture& self, Fixture& other, ContactPoints points,
                                double separation) {
  UserComponent* comp = component();
  auto pawn = comp ? pawnOf(*comp) : nullptr;
  return pawn && pawn->filterContactObject(self, other, points, separation);
}

// Called only from the air, where the table has no row to GOTKEY or GOTCHEST; the celebration
// waits on the stack until he walks. Other fixtures add nothing.
void PlayerController::pushItem(const Fixture& other) {
  TablePtr stack = TODO_TASK_STACK.ensure(*own_);
  if (other.collisionId() == ITEM_COLLISION_KEY)
    stack->push(Value(taskRecord(GOTKEY, ANIM_GOT_KEY)));
  else if (other.collisionId() == ITEM_COLLISION_TRCHEST)
    stack->push(Value(taskRecord(GOTCHEST, ANIM_GOT_CHEST)));
}

// Landing wins over grabbing when a contact allows both. Otherwise the first point that offers a
// grab is taken and the rest are ignored, so one call makes at most one transition.
bool PlayerController::landOrGrab(Fixture& self, Fixture& other, ContactPoints points,
                                  bool mayLand) {
  if (mayLand && anyLanding(points)) {
    gotoState(state(WALK));
    return true;
  }
  for (const ContactPoint& p : points) {
    auto grab = checkGrabAvailability(self, other, p);
    if (!grab) continue;
    auto info = Table::make();
    LEDGE_OBJECT.set(*info, Value(other.gameObject()));
    // Both points are in the ledge's local space: updateController_hang passes them through the
    // ledge's transform on each update, which is how he follows a ledge that moves.
    PIN_POINT.set(*info, makeVec(grab->pinPoint));
    REF_POINT.set(*info, makeVec(grab->refPoint));
    gotoState(state(HANG), Value(info));
    return true;
  }
  return false;
}

// --- In the air.

void PlayerController::beginContact_air(Fixture& self, Fixture& other, ContactPoints points,
                                        double separation) {
  if (filtered(self, other, points, separation)) return;
  // Queued before the landing below can change the state, so an item touched in the same contact
  // is on the stack for the walk that follows.
  pushItem(other);
  landOrGrab(self, other, points, true);
}

void PlayerController::beginContact_passiveair(Fixture& self, Fixture& other, ContactPoints points,
                                               double separation) {
  beginContact_air(self, other, points, separation);
}

void PlayerController::presolve_air(Fixture& self, Fixture& other, ContactPoints points,
                                    double separation) {
  if (filtered(self, other, points, separation)) return;
  // Rising, the ground just jumped from must not land him again.
  UserComponent* comp = component();
  auto pawn = comp ? pawnOf(*comp) : nullptr;
  // With y growing downwards, a positive speed is a fall. Rising or at exactly zero he cannot land
  // here, but he can still grab a ledge.
  bool falling = pawn && pawn->velocity().y > 0;
  landOrGrab(self, other, points, falling);
}

void PlayerController::presolve_passiveair(Fixture& self, Fixture& other, ContactPoints points,
                                           double separation) {
  if (filtered(self, other, points, separation)) return;
  // Unlike presolve_air, landing is allowed whatever the vertical speed.
  landOrGrab(self, other, points, true);
}

// --- Walking.

void PlayerController::updateController_walk(UserComponent&, double) {
  // Items touched in the air are celebrated one per return to walking, the last first.
  TablePtr stack = TODO_TASK_STACK.ensure(*own_);
  // Positions count from 1, so the length is also the index of the last task. After a key and then
  // a chest, n is 2: the chest comes first, and the key waits for the next return to WALK.
  size_t n = stack->length();
  if (n == 0) return;
  TablePtr task = stack->at(n).asTable();
  // Taken off before the transition, so that the same item is not celebrated again when he walks
  // next.
  stack->remove(Value(static_cast<double>(n)));
  if (task) gotoState(TASK_NEXT_STATE.get(*task), TASK_ANIM_STATE.get(*task));
}

// On foot an item is celebrated at once, without the stack. The branches exclude each other, so
// one contact causes at most one transition.
void PlayerController::beginContact_walk(Fixture& self, Fixture& other, ContactPoints points,
                                         double separation) {
  if (filtered(self, other, points, separation)) return;
  if (other.collisionId() == ITEM_COLLISION_KEY) {
    gotoState(state(GOTKEY), Value(ANIM_GOT_KEY));
  } else if (other.collisionId() == ITEM_COLLISION_TRCHEST) {
    gotoState(state(GOTCHEST), Value(ANIM_GOT_CHEST));
  } else if (GameObject* go = other.gameObject(); go && go->find(GAMEPLAY_BOOT_TYPE)) {
    // Walking into a kick boot: he waits in it for the release that fires it.
    gotoState(state(WAITKICKASS), Value(go));
  }
}

// Measures from the first contact point to the other object's origin. Moving along the object
// shifts the point and changes the distance; being held against it does not. No points or no node
// gives no value, and the callers then leave their timers alone.
std::optional<double> PlayerController::contactDistance(Fixture& other,
                                                        ContactPoints points) const {
  Node* object = other.node();
  if (points.empty() || !object) return std::nullopt;
  Vec2 origin = object->worldPosition();
  return getDistance(points[0].position.x, points[0].position.y, origin.x, origin.y);
}

void PlayerController::presolve_walk(Fixture&, Fixture& other, ContactPoints points, double) {
  UserComponent* comp = component();
  auto pawn = comp ? pawnOf(*comp) : nullptr;
  if (!pawn) return;
  int anim = pawn->getCurrentAnimation();
  // During either push animation the method ends here, so neither the timer nor the stored
  // distance changes.
  if (anim == ANIM_BEGINPUSH || anim == ANIM_PUSH || !touches(other)) return;
  auto d = contactDistance(other, points);
  if (!d) return;
  // One timer for everything touched: every unmoved presolve adds a step, a moved one
  // resets it; held back, nothing he touches moves relative to him.
  const TablePtr& mark = other.userData();
  // The last distance is kept on the touched fixture, while the timer is the controller's own. The
  // first presolve with a fixture has nothing to compare with and only records its distance.
  if (LAST_DIFF.in(*mark)) {
    // A change from 40 to 40.05 counts as unmoved, one from 40 to 40.2 resets the timer. The
    // comparison is with the previous presolve, so a slow drift below 0.1 each time still counts
    // as unmoved.
    if (std::abs(*d - LAST_DIFF.get(*mark)) < kUnmoved) {
      // Since the timer is shared, two unmoved fixtures add two steps per update and reach the ten
      // steps in five updates.
      double timer = STOP_TIMER.get(*own_, 0) + FIXED_UPDATE_INTERVAL;
      STOP_TIMER.set(*own_, timer);
      if (timer >= kStopDelay - kEpsilon) {
        STOP_TIMER.set(*own_, 0);
        // Remembered because presolve_stop and endContact_stop react only to the fixture that
        // stopped him.
        STOP_FIXTURE.set(*own_, Value(&other));
        gotoState(state(STOP), Value(pawn->getVelocity()));
        return;
      }
    } else {
      STOP_TIMER.set(*own_, 0);
    }
  }
  LAST_DIFF.set(*mark, *d);
}

// --- Stopped.

void PlayerController::presolve_stop(Fixture&, Fixture& other, ContactPoints points, double) {
  if (!touches(other) || !(STOP_FIXTURE.get(*own_) == Value(&other))) return;
  auto d = contactDistance(other, points);
  if (!d) return;
  const TablePtr& mark = other.userData();
  // If no distance was stored, the current one stands in for it, the difference is 0 and he stays
  // stopped.
  if (std::abs(*d - LAST_DIFF.get(*mark, *d)) >= kUnmoved) {
    double timer = STOP_TIMER.get(*own_, 0) + FIXED_UPDATE_INTERVAL;
    STOP_TIMER.set(*own_, timer);
    // One step is enough here, against ten for stopping: the first presolve in which the distance
    // changes by 0.1 or more sends him back to WALK.
    if (timer >= FIXED_UPDATE_INTERVAL - kEpsilon) {
      STOP_TIMER.set(*own_, 0);
      gotoState(state(WALK));
      return;
    }
  } else {
    STOP_TIMER.set(*own_, 0);
  }
  LAST_DIFF.set(*mark, *d);
}

void PlayerController::updateController_stop(UserComponent& comp, double) {
  auto pawn = pawnOf(comp);
  TablePtr touched = pawn ? pawn->getContactingFixtures() : nullptr;
  // With no pawn or nothing touching him, he has no support left and falls in PASSIVEAIR.
  if (!touched || touched->length() == 0) gotoState(state(PASSIVEAIR));
}

// Losing the fixture that blocked him frees the way, so he walks on; the end of any other contact
// is ignored here.
void PlayerController::endContact_stop(Fixture&, Fixture& other, ContactPoints, double) {
  if (STOP_FIXTURE.get(*own_) == Value(&other)) gotoState(state(WALK));
}

// --- Hanging.

void PlayerController::updateController_hang(UserComponent& comp, double dt) {
  Table& r = *comp.extraData();
  auto pawn = pawnOf(comp);
  if (!pawn) return;
  // The timer runs only while the flip animation shows, and below it lifts him by one body height
  // per second.
  if (pawn->getCurrentAnimation() == ANIM_HANGFLIP)
    HANG_FLIP_TIMER.set(r, HANG_FLIP_TIMER.get(r, 0) + dt);
  TablePtr info = HANG_OBJECT_INFO.get(r);
  GameObject* held = info ? LEDGE_OBJECT.get(*info).asGameObject() : nullptr;
  Node* ledge = held && held->transform() ? held->node() : nullptr;
  if (!ledge) {
    gotoState(state(PASSIVEAIR));  // what he held is gone
    return;
  }
  Vec2 pin = ledge->localToWorld(readVec(*info, PIN_POINT));
  Vec2 ref = ledge->localToWorld(readVec(*info, REF_POINT));
  // A level edge gives 1, and the absolute value makes its direction irrelevant. At 40 degrees the
  // result is about 0.77 and he holds on; at 45 it is about 0.71 and he lets go.
  if (std::abs(normalize(ref - pin).dot({-1, 0})) < kLevelEdge) {
    gotoState(state(PASSIVEAIR));  // tilted too far: he lets go
    return;
  }
  // With y growing downwards, subtracting raises him: after 0.5 seconds of flipping with a height
  // of 70 he is 35 units higher.
  double y =
      pin.y + PIN_OFFSET.get(r, 0) - HANG_FLIP_TIMER.get(r, 0) * BODY_HEIGHT.get(r, PLAYER_HEIGHT);
  Node* self = comp.node();
  if (!self) return;
  // The target is in world terms but the pawn's position is relative to his parent, hence the
  // conversion.
  Vec2 local = convertWorldToParent(pin.x, y, *self);
  pawn->setPosition(local.x, local.y);
}

// --- Ladders.

void PlayerController::leaveLadderWhen(bool (*past)(double soles, double top, double bottom)) {
  // Shared by both climbing states, which differ only in the test passed in as a plain function;
  // that test must therefore capture nothing.
  UserComponent* comp = component();
  auto pawn = comp ? pawnOf(*comp) : nullptr;
  Node* self = node();
  TablePtr fixtures = FIXTURES.get(*own_);
  if (!pawn || !self || !fixtures) return;
  // The soles are half a body height below the node's world position.
  double soles = worldPositionOf(*self).y + BODY_HEIGHT.get(*comp->extraData(), PLAYER_HEIGHT) / 2;
  std::vector<Value> touched;
  // Copied first, so that a transition made in the loop below does not run while the live table is
  // being walked.
  for (const auto& [key, value] : fixtures->entries()) touched.push_back(value);
  for (const Value& v : touched) {
    auto* ladder = v.asComponentOf<Fixture>();
    Node* ladderNode = ladder ? ladder->node() : nullptr;
    if (!ladderNode || ladder->collisionId() != LADDER_COLLISION_TYPE) continue;
    double y = ladderNode->worldPosition().y, h = ladder->halfHeight();
    // A ladder centred at y 300 with half height 100 runs from 200 to 400. A hero 70 high at y 160
    // has his soles at 195, above the top, and leaves it when climbing up.
    if (past(soles, y - h, y + h)) {
      auto stopVertical = Table::make();
      VEC_Y.set(*stopVertical, 0);
      gotoState(state(PASSIVEAIR), Value(stopVertical));
    }
  }
}

void PlayerController::updateController_climbup(UserComponent&, double) {
  // Above means a smaller y, so he leaves only once his soles have passed the top.
  leaveLadderWhen([](double soles, double top, double) { return soles < top; });
}

void PlayerController::updateController_climbdown(UserComponent&, double) {
  leaveLadderWhen([](double soles, double, double bottom) { return soles > bottom; });
}

// Ties each method to an event name and a state. HANG, CLIMBUP and CLIMBDOWN get only an update
// here and no contact methods, so the landing and grabbing checks above are not registered for
// them.
void PlayerController::registerStateMethods() {
  const ClassInfo& c = classInfoStatic();
  addStateMethod(c, "beginContact", AIR, &PlayerController::beginContact_air);
  addStateMethod(c, "presolve", AIR, &PlayerController::presolve_air);
  addStateMethod(c, "beginContact", PASSIVEAIR, &PlayerController::beginContact_passiveair);
  addStateMethod(c, "presolve", PASSIVEAIR, &PlayerController::presolve_passiveair);
  addStateMethod(c, "updateController", WALK, &PlayerController::updateController_walk);
  addStateMethod(c, "beginContact", WALK, &PlayerController::beginContact_walk);
  addStateMethod(c, "presolve", WALK, &PlayerController::presolve_walk);
  addStateMethod(c, "updateController", HANG, &PlayerController::updateController_hang);
  addStateMethod(c, "updateController", CLIMBUP, &PlayerController::updateController_climbup);
  addStateMethod(c, "updateController", CLIMBDOWN, &PlayerController::updateController_climbdown);
  addStateMethod(c, "presolve", STOP, &PlayerController::presolve_stop);
  addStateMethod(c, "updateController", STOP, &PlayerController::updateController_stop);
  addStateMethod(c, "endContact", STOP, &PlayerController::endContact_stop);
}

}  // namespace quop::actor::player
