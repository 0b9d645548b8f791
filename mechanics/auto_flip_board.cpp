/*
 * Turns a node at a steady rate by working out its rotation afresh in every update from a saved
 * angle and the time since, both in the component's record. Starting or triggering the board saves
 * the angle and clears the clock, and stopping it only clears the started flag that the update
 * checks first.
 */
#include "mechanics/auto_flip_board.h"

#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace auto_flip_board_fields;

namespace {

Transform* transformOf(const UserComponent& comp) {
  return comp.node() ? comp.node()->transform() : nullptr;
}

// Each spin counts from the angle where the board stands, so it goes on without a jump.
void restartClock(UserComponent& comp) {
  Transform* t = transformOf(comp);
  PHASE.set(comp.extraData(), t ? rad2Degree(t->rotation()) : 0.0);
  ELAPSED_TIME.set(comp.extraData(), 0);
}

void spin(UserComponent& comp) {
  STARTED.set(comp.extraData(), true);
  restartClock(comp);
}

// PHASE and ELAPSED_TIME stay as they are, since the next spin overwrites both.
void stop(UserComponent& comp) { STARTED.set(comp.extraData(), false); }

void startBoard(UserComponent& comp) {
  restartClock(comp);
  // A board that waits for its trigger holds its placed angle, because updateBoard returns early
  // until spin sets STARTED.
  if (paramBool(*comp.extraData(), NEED_TRIGGER))
    stop(comp);
  else
    spin(comp);
}

void updateBoard(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!paramBool(r, STARTED)) return;
  double elapsed = paramNumber(r, ELAPSED_TIME) + FIXED_UPDATE_INTERVAL;
  ELAPSED_TIME.set(r, elapsed);
  // The record counts in degrees and the transform in radians. With phase 90, speed 36 and 2.5
  // seconds elapsed, the board stands at 90 + 90 = 180 degrees.
  if (Transform* t = transformOf(comp))
    t->setRotation(degree2Rad(paramNumber(r, PHASE) + elapsed * paramNumber(r, SPEED, 36)));
}

struct BoardFunctions {
  const Function* triggerOn = defineComponentFunction("AutoFlipboard.onTriggerOn", spin);
  const Function* triggerOff = defineComponentFunction("AutoFlipboard.onTriggerOff", stop);
  const Function* start = defineComponentFunction("AutoFlipboard.onStart", startBoard);
  const Function* update = defineComponentFunction("AutoFlipboard.onUpdate", updateBoard);
};
// Built on the first call and shared, so the pointers bound to components are the same ones that
// setupAutoFlipBoard declares permanent.
const BoardFunctions& board() {
  static const BoardFunctions f;
  return f;
}

}  // namespace

void initAutoFlipboardComponent(UserComponent& comp) {
  const BoardFunctions& f = board();
  auto record = Table::make();
  SPEED.set(record, 36);
  PHASE.set(record, 0);
  ELAPSED_TIME.set(record, 0);
  STARTED.set(record, false);
  NEED_TRIGGER.set(record, false);
  comp.setExtraData(record);
  comp.setFunction("onTriggerOn", f.triggerOn);
  comp.setFunction("onTriggerOff", f.triggerOff);
  comp.setFunction("onStart", f.start);
  comp.setFunction("onUpdate", f.update);
}

void setupAutoFlipBoard() {
  const BoardFunctions& f = board();
  declarePermanents(GAMEPLAY_AUTOFLIPBOARD_TYPE, {f.triggerOn, f.triggerOff, f.start, f.update});
  defineComponentFunction("initAutoFlipboardComponent", initAutoFlipboardComponent);
}

}  // namespace quop
