/*
 * Turns the hero's touch into a delayed level clear and keeps the idle animations going meanwhile.
 * The contact only sets a flag in the record and pauses the camera; the update sees the flag,
 * counts up the elapsed time and clears the level when the wait is over. The start must run first,
 * since it installs the contact handler and the idle clock's end callback. The record carries all
 * the state shared between these functions.
 */
#include "mechanics/goal.h"

#include <vector>

#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "level/follow_camera.h"
#include "level/game_arbiter.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace goal_fields;

namespace {

constexpr double kIdleEvery = 6.0;

// Declared ahead because the table below names these functions, while the start's body in turn
// fetches its handlers from the table.
void startGoal(UserComponent& comp);
void updateGoal(UserComponent& comp);
void goalContact(Fixture& own, Fixture& other, ContactPoints, double);
void goalAnimationEnd(UserComponent& comp) { DOING_ACTION.set(comp.extraData(), false); }

struct GoalFunctions {
  const Function* start = defineComponentFunction("Goal.start", startGoal);
  const Function* update = defineComponentFunction("Goal.update", updateGoal);
  ContactHandler contact = defineContactHandler("Goal.onBeginContact", goalContact);
  const Function* animationEnd = defineComponentFunction("Goal.animationEnd", goalAnimationEnd);
};
const GoalFunctions& goal() {
  static const GoalFunctions f;
  return f;
}

void startGoal(UserComponent& comp) {
  Table& r = *comp.extraData();
  GameObject& go = *comp.gameObject();
  // Flag and clock are reset together, so a goal saved in the middle of its wait starts afresh.
  // The wait time is left alone and keeps the designer's value.
  LOAD_NEXT.set(r, false);
  ELAPSED_TIME.set(r, 0);
  startIdleClock(comp, "goalAnimationEnd", goal().animationEnd);
  setBeginContact(
      requireComponent<Fixture>(comp, "No physics fixture attached. Goal cannot proceed."),
      goal().contact);
  auto* sprite = go.get<Sprite>();
  // A flipped sprite gives 1; an unflipped one, or no sprite at all, gives -1.
  DIRECTION.set(r, sprite && sprite->flippedHorizontally() ? 1 : -1);
}

void goalContact(Fixture& own, Fixture& other, ContactPoints, double) {
  if (other.collisionId() != PLAYER_COLLISION_TYPE) return;
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_GOAL_TYPE);
  if (!comp) return;
  // A second touch sets the flag again but does not reset the elapsed time, so it cannot prolong
  // the wait.
  LOAD_NEXT.set(comp->extraData(), true);
  if (Node* camera = director().cameraNode()) pauseCamera(*camera, true);
}

const char* idleAnimation(int64_t draw) {
  // Draws 0, 1 and 2 give the first animation, 3 and 4 the second, and anything higher the third.
  if (draw <= 2) return "data/gfx/girl/bear_waiting_1.yaml";
  if (draw <= 4) return "data/gfx/girl/bear_waiting_2.yaml";
  return "data/gfx/girl/bear_waiting_3.yaml";
}

void updateGoal(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (LOAD_NEXT.get(r)) {
    double before = ELAPSED_TIME.get(r);
    double now = before + FIXED_UPDATE_INTERVAL;
    ELAPSED_TIME.set(r, now);
    // With a wait of 1.5 and, say, steps of 0.4, the update that goes from 1.2 to 1.6 clears the
    // level; the next one begins at 1.6 and fails the first half of the test.
    double wait = paramNumber(r, WAIT_TIME, 1.5);
    // Once: on the update that passes the wait, however long play goes on afterwards.
    if (before <= wait && now > wait) GameArbiter::levelClear();
  }
  // Outside the branch above, so she keeps idling during the wait too.
  stepIdleClock(r, kIdleEvery, [] { return idleAnimation(rng().range(0, 6)); });
}

}  // namespace

void initGoalComponent(UserComponent& comp) {
  auto record = Table::make();
  LOAD_NEXT.set(record, false);
  ELAPSED_TIME.set(record, 0);
  WAIT_TIME.set(record, 1.5);
  ANIMATION_TIMER.set(record, 0);
  comp.setExtraData(record);
  comp.setFunction("onStart", goal().start);
  comp.setFunction("onUpdate", goal().update);
}

void updateAllGoalObjects() {
  Node* scene = director().currentScene();
  if (!scene) return;
  std::vector<Handle<Node>> goals;
  getNodeWithSpecificTypeRecursively(goals, *scene, GAMEPLAY_GOAL_TYPE);
  // Only the two bindings are replaced. The record stays as it is, so a wait already running goes
  // on; a goal whose handle has gone empty is skipped.
  for (const Handle<Node>& h : goals)
    if (UserComponent* comp = userComponentOf(h ? h->gameObject() : nullptr, GAMEPLAY_GOAL_TYPE)) {
      comp->setFunction("onUpdate", goal().update);
      comp->setFunction("onStart", goal().start);
    }
}

void setupGoal() {
  const GoalFunctions& f = goal();
  declarePermanents(GAMEPLAY_GOAL_TYPE, {f.start, f.update, f.contact.function, f.animationEnd});
  defineComponentFunction("initGoalComponent", initGoalComponent);
  functions().define("updateAllGoalObjects", [](CallArgs) -> Value {
    updateAllGoalObjects();
    return {};
  });
}

}  // namespace quop
