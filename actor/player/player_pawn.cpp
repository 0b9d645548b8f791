// The hero's pawn: start, goal, stars, deaths, the jump, and the per-state methods.
#include "actor/player/player_pawn.h"

#include <cmath>

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/actor_sound.h"
#include "actor/level_services.h"
#include "actor/player/player.h"
#include "actor/player/player_constants.h"
#include "actor/player/player_fields.h"
#include "actor/state_dispatch.h"
#include "core/constants.h"
#include "core/execution.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

namespace quop::actor::player {

const ClassInfo& PlayerPawn::classInfoStatic() {
  static const ClassInfo& info =
      registeredClass<PlayerPawn>(CLASS_ID, "PlayerPawn", &Pawn::classInfoStatic());
  return info;
}

PlayerPawn::PlayerPawn(UserComponent& comp) : Pawn(comp) {
  // Speeds of the older action layer; the states move the hero by the constants.
  Table& r = *comp.extraData();
  HOLD_WALK_SPEED_SETTING.set(r, 100);
  WALK_SPEED_SETTING.set(r, WALK_SPEED);
  RUN_SPEED_SETTING.set(r, 300);
  JUMP_SPEED_SETTING.set(r, JUMP_SPEED);
  CRAWL_SPEED_SETTING.set(r, 150);
  JUMP_HORIZONTAL_SPEED_SETTING.set(r, WALK_SPEED);
  TUTORIAL_NODE.clear(r);
}

// Null when the object has no pawn or one of another class.
std::shared_ptr<PlayerPawn> playerPawnOf(const GameObject& go) {
  return std::dynamic_pointer_cast<PlayerPawn>(getPawn(go));
}

void PlayerPawn::startPawn(UserComponent& comp) {
  Pawn::startPawn(comp);
  // A second start while in the air: the start's request for AIR then makes a full jump.
  if (isState(getState(), AIR)) {
    showAnimation(ANIM_JUMP);
    // jumpVelocity carries the present sideways speed into a jump, so it is zeroed here to keep
    // old motion out of the new start.
    setVelocity(0, 0);
  }
  IN_BUSH.set(*comp.extraData(), false);
}

void PlayerPawn::showAnimation(int animState) {
  changeAnimation(animState, getAnimFilename(animState));
}

// The sideways speed is kept, but the present vertical speed is dropped, so a jump while sinking
// is as high as one from rest. With v = (120, 80) and an impulse of (0, -50), the result is (120,
// -JUMP_SPEED - 50), before the stone's factor, which scales the vertical part including the
// impulse.
Vec2 PlayerPawn::jumpVelocity() const {
  Vec2 v = velocity();
  Vec2 impulse = lastVelocityImpulse();
  // Only the first rolling stone among the touched fixtures counts.
  double m = 1;
  if (TablePtr touched = getContactingFixtures()) {
    for (const Value& f : touched->listValues()) {
      auto* fixture = f.asComponentOf<Fixture>();
      GameObject* go = fixture ? fixture->gameObject() : nullptr;
      Node* stone = go && go->find(GAMEPLAY_ROLLINGSTONE_TYPE) ? go->node() : nullptr;
      if (!stone) continue;
      // A larger y is lower down, so the factor applies when his origin lies below the stone's.
      // Above it he jumps at full strength, and the search still ends with this stone.
      if (getPosition().y > stone->position().y) m = ROLLING_STONE_JUMP_FACTOR;
      break;
    }
  }
  return {v.x + impulse.x, (-JUMP_SPEED + impulse.y) * m};
}

// Pushing, his body carries his walking speed into the world, which so hands its momentum
// to the body he walks into: that one goes at his pace, where a body at rest would only
// creep it out of the overlap.
Vec2 PlayerPawn::bodyVelocity(Vec2 moved) const {
  int anim = getCurrentAnimation();
  bool pushing = anim == ANIM_BEGINPUSH || anim == ANIM_PUSH;
  // The state is tested beside the animation, because a push animation alone does not prove that
  // he is still walking. The vertical part stays zero, so just the sideways push is passed on.
  return pushing && isState(getState(), WALK) ? Vec2{moved.x, 0} : Vec2{0, 0};
}

// --- Contacts.

void PlayerPawn::beginContact(Fixture& self, Fixture& other, ContactPoints points,
                              double separation) {
  // The finish is requested before the base handles the contact, and the goal's component travels
  // along as the state's value.
  GameObject* otherObject = other.gameObject();
  if (otherObject)
    if (auto* goal = dynamic_cast<UserComponent*>(otherObject->find(GAMEPLAY_GOAL_TYPE)))
      gotoState(state(FINISHED), Value(goal));
  Pawn::beginContact(self, other, points, separation);
}

void PlayerPawn::endContact(Fixture& self, Fixture& other, ContactPoints points,
                            double separation) {
  // endedPoints_ is filled just for the base call below and emptied again after it. When an end
  // comes without points, the normals remembered for this fixture stand in for them, so that
  // endContact_walk can still tell whether a push ended. Their positions are zero; the normals
  // alone carry meaning. If any part of the record is missing, the list stays empty.
  endedPoints_.clear();
  if (points.empty())
    if (Table* r = record())
      if (TablePtr infos = CONTACTING_FIXTURE_WITH_INFO.get(*r))
        if (TablePtr info = infos->get(Value(&other)).asTable())
          if (TablePtr normals = INFO_NORMALS.get(*info))
            for (const Value& n : normals->listValues()) endedPoints_.push_back({{}, vecOf(n)});
  Pawn::endContact(self, other, points, separation);
  endedPoints_.clear();
  // The action is chosen while IN_BUSH still has its old value; the mark is cleared afterwards.
  if (other.collisionId() == BUSH_COLLISION_TYPE) {
    if (UserComponent* comp = component()) {
      changeActionToFitCircumstance(*comp);
      IN_BUSH.set(*comp->extraData(), false);
    }
  }
}

// --- Stars and deaths.

void PlayerPawn::takeStar(UserComponent& starComponent) {
  Pawn::takeStar(starComponent);
  // The pop then plays where the star was, whatever it hung on.
  if (Node* star = starComponent.node()) moveIntoCurrentScene(*star);
}

// A hero who is no longer alive is left alone, so a second blow does not start another death. The
// animation goes along as the state's value.
void PlayerPawn::enterDeath(int animation) {
  if (isAlive()) gotoState(state(DEAD), Value(animation));
}

// Invincibility is tested before the base call, so a blow he withstands has no effect at all. A
// floating hero pops instead of being smashed; dieSpike follows the same pattern.
void PlayerPawn::dieSmash() {
  if (isInvincible()) return;
  Pawn::dieSmash();
  enterDeath(isFloating() ? ANIM_DEAD_POP : ANIM_DEAD_SMASH);
}

void PlayerPawn::dieSpike() {
  if (isInvincible()) return;
  Pawn::dieSpike();
  enterDeath(isFloating() ? ANIM_DEAD_POP : ANIM_DEAD_SPIKE);
}

void PlayerPawn::dieAttack() {
  if (isInvincible()) return;
  Pawn::dieAttack();
  enterDeath(ANIM_DEAD_POP);
}

void PlayerPawn::animationEnd(UserComponent& comp) {
  Pawn::animationEnd(comp);
  // In DEAD, the end of an animation is what reports the death, so the level's reaction waits
  // until it has been seen.
  if (isState(getState(), DEAD)) services::gameArbiterDie();
}

// --- The finish.

void PlayerPawn::finishAt(UserComponent& goal) {
  showAnimation(ANIM_GOAL);
  if (Node* goalNode = goal.node()) {
    Vec2 at = goalNode->worldPosition();
    // He stands 50 to the side the goal faces. A goal without a direction counts as facing left,
    // so one at x = 300 puts him at 250.
    at.x += DIRECTION.get(*goal.extraData(), -1) > 0 ? 50 : -50;
    if (Node* self = node()) {
      // setPosition works in the parent's space, so the world position is converted first.
      Vec2 local = convertWorldToParent(at.x, at.y, *self);
      setPosition(local.x, local.y);
    }
  }
  playSound("HERO_goal_1");
  // The running actions are suppressed before the stars' sequence is pushed, so that the sequence
  // is not among them.
  director().actions().suppressAll();
  GameObject* go = gameObject();
  auto self = std::static_pointer_cast<PlayerPawn>(shared_from_this());
  // The callback comes 0.3 s later and must not keep the pawn alive. If he is gone by then, no
  // stars are thrown.
  std::weak_ptr<PlayerPawn> weak = self;
  director().actions().push(std::make_unique<SequenceExecution>(
      go, executionList(std::make_unique<WaitExecution>(go, 0.3),
                        std::make_unique<CallbackExecution>(go, [weak] {
                          if (auto p = weak.lock()) p->throwStars();
                        }))));
  pause(true);
}

// Throws one star for each one collected, fanned evenly around 0 degrees; a count outside 1 to 3
// throws none.
void PlayerPawn::throwStars() {
  Node* scene = director().currentScene();
  if (!scene) return;
  std::vector<double> angles;
  switch (services::gameArbiterStarCount()) {
    case 3:
      angles = {-15, 0, 15};
      break;
    case 2:
      angles = {-15, 15};
      break;
    case 1:
      angles = {0};
      break;
    default:
      break;
  }
  Vec2 from = getPosition();
  // His position is in his parent's space. It goes to world space here and into the scene's space
  // for each star, as the stars hang on the scene and not on him.
  if (Node* self = node(); self && self->parent()) from = self->parent()->localToWorld(from);
  for (double angle : angles) {
    auto star = Node::create("thrownStar");
    star->setZOrder(1000);
    star->setPosition(scene->worldToLocal(from));
    GameObject& go = *star->gameObject();
    go.add<Sprite>();
    go.add<BitmapSource>()->load(std::string(BITMAPSOURCE_FOLDER) + "Item/star.yaml");
    UserComponent* comp = addUserComponent(go, GAMEPLAY_THROW_STAR_TYPE);
    services::initThrowStarComponent(*comp);
    // Moving the pointer hands the node to the scene without moving the node itself, so go still
    // refers to the star for the throw below.
    scene->addChild(std::move(star));
    // Each star strays up to 5 degrees, so neighbours 15 degrees apart keep at least 5 between
    // them. The speed lies between 500 and 900.
    services::throwStar(go, angle + randomFloat(-5, 5), 700 + randomFloat(-200, 200));
  }
}

// --- Per-state methods.

void PlayerPawn::fallingTimerStep(double dt) {
  Table* r = record();
  if (!r) return;
  TablePtr touched = getContactingFixtures();
  // Unsupported means not rising, touching nothing and not yet showing the fall. Whenever one of
  // these fails, the timer restarts, so short gaps do not add up. With steps of 0.04 s the timer
  // reads 0.04, 0.08 and then 0.12, and the third step shows the fall.
  bool unsupported = velocity().y >= 0 && (!touched || touched->length() == 0) &&
                     getCurrentAnimation() != ANIM_FALL;
  if (!unsupported) {
    FALLING_TIMER.set(*r, 0);
    return;
  }
  double t = FALLING_TIMER.get(*r, 0) + dt;
  // Only a descent longer than 0.1 s shows the fall, so ramps and lifts do not flicker.
  if (t > 0.1) {
    showAnimation(ANIM_FALL);
    t = 0;
  }
  FALLING_TIMER.set(*r, t);
}

void PlayerPawn::updatePawn_air(UserComponent& comp, double dt) {
  fallingTimerStep(dt);
  // The impulse is zeroed after each step in the air, so it does not carry over into the next.
  writeVec(*comp.extraData(), VELOCITY_IMPULSE, {0, 0});
}

void PlayerPawn::updatePawn_passiveair(UserComponent& comp, double dt) { updatePawn_air(comp, dt); }

// The double jump's animation plays once and gives way to the ordinary one.
void PlayerPawn::animationEnd_air(UserComponent&) {
  if (getCurrentAnimation() == ANIM_DOUBLEJUMP) showAnimation(ANIM_JUMP);
}

// An empty or missing jump-bottom list means that the ground is gone. That list leaves out sensors
// and actors, so standing on an actor alone does not keep him walking.
void PlayerPawn::updatePawn_walk(UserComponent& comp, double) {
  TablePtr under = JUMP_BOTTOM_SENSOR_FIXTURES.get(*comp.extraData());
  if (!under || under->length() == 0) gotoState(state(PASSIVEAIR));
}

void PlayerPawn::beginContact_walk(Fixture& self, Fixture& other, ContactPoints points,
                                   double separation) {
  if (isPush(self, other, points, separation)) showAnimation(ANIM_BEGINPUSH);
}

void PlayerPawn::presolve_walk(Fixture& self, Fixture& other, ContactPoints points,
                               double separation) {
  int anim = getCurrentAnimation();
  // Presolve repeats while the bodies touch. Without this return, each repeat would ask for the
  // push's beginning again and it would not settle into ANIM_PUSH.
  if (anim == ANIM_PUSH || anim == ANIM_BEGINPUSH) return;
  if (isPush(self, other, points, separation)) showAnimation(ANIM_BEGINPUSH);
}

void PlayerPawn::endContact_walk(Fixture& self, Fixture& other, ContactPoints points,
                                 double separation) {
  // The test that starts the push also ends it, so contacts that were no push leave the animation
  // as it is. The saved normals serve when the end brings no points.
  ContactPoints tested = points.empty() ? ContactPoints(endedPoints_) : points;
  if (isPush(self, other, tested, separation)) showAnimation(ANIM_WALK);
}

void PlayerPawn::animationEnd_walk(UserComponent&) {
  // The push has a lead-in and a lasting part; this passes from one to the other.
  if (getCurrentAnimation() == ANIM_BEGINPUSH) showAnimation(ANIM_PUSH);
}

void PlayerPawn::animationEnd_hang(UserComponent&) {
  if (getCurrentAnimation() == ANIM_HANGFLIP) gotoState(state(WALK));
}

// While climbing the hero passes through everything.
bool PlayerPawn::filterContactObject_climbup(Fixture&, Fixture&, ContactPoints, double,
                                             GameObject*) {
  return true;
}
bool PlayerPawn::filterContactObject_climbdown(Fixture&, Fixture&, ContactPoints, double,
                                               GameObject*) {
  return true;
}

void PlayerPawn::animationEnd_holdswitch(UserComponent&) {
  if (getCurrentAnimation() == ANIM_BEGINHOLDSWITCH) showAnimation(ANIM_HOLDSWITCH);
}

void PlayerPawn::updatePawn_switch(UserComponent& comp, double) {
  // Repeated each step, so he stays with a switch that moves. controllerEndSwitch clears the field
  // when the state ends.
  followObject(TOGGLING_SWITCH.get(*comp.extraData()).asGameObject());
}

void PlayerPawn::animationEnd_switch(UserComponent&) {
  int anim = getCurrentAnimation();
  // Either toggle animation may have been chosen, and the end of either returns him to the walk.
  if (anim == ANIM_TOGGLESWITCH1 || anim == ANIM_TOGGLESWITCH2) gotoState(state(WALK));
}

void PlayerPawn::animationEnd_gotkey(UserComponent&) {
  if (getCurrentAnimation() == ANIM_GOT_KEY) gotoState(state(WALK));
}

void PlayerPawn::animationEnd_gotchest(UserComponent&) {
  if (getCurrentAnimation() == ANIM_GOT_CHEST) gotoState(state(WALK));
}

// Binds each method to a hook name and a state. A new per-state method needs its row here, under
// the hook name and state it is meant for, to be found by the dispatch.
void PlayerPawn::registerStateMethods() {
  const ClassInfo& c = classInfoStatic();
  addStateMethod(c, "updatePawn", AIR, &PlayerPawn::updatePawn_air);
  addStateMethod(c, "updatePawn", PASSIVEAIR, &PlayerPawn::updatePawn_passiveair);
  addStateMethod(c, "animationEnd", AIR, &PlayerPawn::animationEnd_air);
  addStateMethod(c, "updatePawn", WALK, &PlayerPawn::updatePawn_walk);
  addStateMethod(c, "beginContact", WALK, &PlayerPawn::beginContact_walk);
  addStateMethod(c, "presolve", WALK, &PlayerPawn::presolve_walk);
  addStateMethod(c, "endContact", WALK, &PlayerPawn::endContact_walk);
  addStateMethod(c, "animationEnd", WALK, &PlayerPawn::animationEnd_walk);
  addStateMethod(c, "animationEnd", HANG, &PlayerPawn::animationEnd_hang);
  addStateMethod(c, "filterContactObject", CLIMBUP, &PlayerPawn::filterContactObject_climbup);
  addStateMethod(c, "filterContactObject", CLIMBDOWN, &PlayerPawn::filterContactObject_climbdown);
  addStateMethod(c, "animationEnd", HOLDSWITCH, &PlayerPawn::animationEnd_holdswitch);
  addStateMethod(c, "updatePawn", SWITCH, &PlayerPawn::updatePawn_switch);
  addStateMethod(c, "animationEnd", SWITCH, &PlayerPawn::animationEnd_switch);
  addStateMethod(c, "animationEnd", GOTKEY, &PlayerPawn::animationEnd_gotkey);
  addStateMethod(c, "animationEnd", GOTCHEST, &PlayerPawn::animationEnd_gotchest);
}

}  // namespace quop::actor::player
