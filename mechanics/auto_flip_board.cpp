#include "mechanics/auto_flip_board.h"

#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"

namespace quop {
namespace {

Transform* transformOf(const UserComponent& comp) {
  return comp.node() ? comp.node()->transform() : nullptr;
}

// Each spin counts from the angle where the board stands, so it goes on without a jump.
void restartClock(UserComponent& comp) {
  Transform* t = transformOf(comp);
  comp.extraData()->set("phase", t ? rad2Degree(t->rotation()) : 0.0);
  comp.extraData()->set("elapsedTime", 0);
}

void spin(UserComponent& comp) {
  comp.extraData()->set("started", true);
  restartClock(comp);
}

void stop(UserComponent& comp) { comp.extraData()->set("started", false); }

void startBoard(UserComponent& comp) {
  restartClock(comp);
  if (paramBool(*comp.extraData(), "needTrigger"))
    stop(comp);
  else
    spin(comp);
}

void updateBoard(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!paramBool(r, "started")) return;
  double elapsed = paramNumber(r, "elapsedTime") + FIXED_UPDATE_INTERVAL;
  r.set("elapsedTime", elapsed);
  if (Transform* t = transformOf(comp))
    t->setRotation(degree2Rad(paramNumber(r, "phase") + elapsed * paramNumber(r, "speed", 36)));
}

struct BoardFunctions {
  const Function* triggerOn = defineComponentFunction("AutoFlipboard.onTriggerOn", spin);
  const Function* triggerOff = defineComponentFunction("AutoFlipboard.onTriggerOff", stop);
  const Function* start = defineComponentFunction("AutoFlipboard.onStart", startBoard);
  const Function* update = defineComponentFunction("AutoFlipboard.onUpdate", updateBoard);
};
const BoardFunctions& board() {
  static const BoardFunctions f;
  return f;
}

}  // namespace

void initAutoFlipboardComponent(UserComponent& comp) {
  const BoardFunctions& f = board();
  auto record = Table::make();
  record->set("speed", 36);
  record->set("phase", 0);
  record->set("elapsedTime", 0);
  record->set("started", false);
  record->set("needTrigger", false);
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
