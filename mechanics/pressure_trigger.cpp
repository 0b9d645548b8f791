#include "mechanics/pressure_trigger.h"

#include <algorithm>
#include <vector>

#include "actor/actor_interface.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "mechanics/level_object.h"
#include "mechanics/plate.h"
#include "mechanics/touch_list.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace pressure_trigger_fields;

namespace {

// Level files name the plate's functions by these ids, after the rope's and the push
// plate's: onStart, onEnd, onUpdate.
constexpr int64_t kFirstId = PERM_FIRST_SEQUENTIAL + 7;

constexpr const char* kNoFixture = "No fixture, pressure trigger failed.";
constexpr double kTotalProgress = 0.5;
constexpr double kLiftAfter = 0.5;  // seconds without pressers before it rises

void startPlate(UserComponent& comp);
void endPlate(UserComponent& comp);
void updatePlate(UserComponent& comp);
void beginPress(Fixture& own, Fixture& other, ContactPoints points, double);
bool keepSinking(Fixture& own, Fixture& other, ContactPoints, double);
void endPress(Fixture& own, Fixture& other, ContactPoints, double);

struct PlateFunctions {
  const Function* start = defineComponentFunction("PressureTrigger.onStart", startPlate);
  const Function* end = defineComponentFunction("PressureTrigger.onEnd", endPlate);
  const Function* update = defineComponentFunction("PressureTrigger.onUpdate", updatePlate);
  ContactHandler begin = defineContactHandler("PressureTrigger.onBeginContact", beginPress);
  PreSolveHandler preSolve = definePreSolveHandler("PressureTrigger.onPreSolve", keepSinking);
  ContactHandler endContact = defineContactHandler("PressureTrigger.onEndContact", endPress);
};
const PlateFunctions& plate() {
  static const PlateFunctions f;
  return f;
}

void startPlate(UserComponent& comp) {
  auto& fixture = requireComponent<Fixture>(comp, kNoFixture);
  const PlateFunctions& f = plate();
  setBeginContact(fixture, f.begin);
  setPreSolve(fixture, f.preSolve);
  setEndContact(fixture, f.endContact);
  placePlate(comp);
  Table& r = *comp.extraData();
  // Nothing presses it yet: contacts count from now (a list stored after an earlier play
  // would hold the plate down for good).
  EFFECTIVE_CONTACTS.set(r, Table::make());
  DIRECTION.set(r, 0);
  // A plate placed on stands at the bottom of its travel: it starts from there.
  PROGRESS.set(r, paramBool(r, STATE) ? kTotalProgress : 0);
  TOTAL_PROGRESS.set(r, kTotalProgress);
  OFF_TO_ON_SPEED.set(r, 4);
  ON_TO_OFF_SPEED.set(r, 1);
  LIFT_TIMER.set(r, 0);
  STARTED.set(r, true);
}

void endPlate(UserComponent& comp) { clearContacts(requireComponent<Fixture>(comp, kNoFixture)); }

UserComponent* plateOf(const Fixture& own) {
  return userComponentOf(own.gameObject(), GAMEPLAY_PRESSURETRIGGER_TYPE);
}

bool pressed(const Table& r) {
  TablePtr list = EFFECTIVE_CONTACTS.get(r);
  return list && list->length() > 0;
}

void beginPress(Fixture& own, Fixture& other, ContactPoints points, double) {
  UserComponent* comp = plateOf(own);
  if (!comp || other.isSensor()) return;
  Table& r = *comp->extraData();
  if (pressedFromAbove(own, points)) appendTouch(r, EFFECTIVE_CONTACTS, other.gameObject());
  if (pressed(r)) DIRECTION.set(r, 1);
}

bool listed(const Table& r, const EngineObject* object) {
  for (EngineObject* o : touches(r, EFFECTIVE_CONTACTS))
    if (o == object) return true;
  return false;
}

bool keepSinking(Fixture& own, Fixture& other, ContactPoints points, double) {
  UserComponent* comp = plateOf(own);
  if (!comp || other.isSensor()) return false;
  Table& r = *comp->extraData();
  // A touch that began at the plate's side (walking onto a plate flush with the ground, or
  // a jump that clips its edge) presses it once the body stands on it.
  GameObject* object = other.gameObject();
  if (object && !listed(r, object) && pressedFromAbove(own, points))
    appendTouch(r, EFFECTIVE_CONTACTS, object);
  if (pressed(r) && !paramBool(r, STATE)) DIRECTION.set(r, 1);
  return false;
}

void endPress(Fixture& own, Fixture& other, ContactPoints, double) {
  UserComponent* comp = plateOf(own);
  if (!comp || other.isSensor()) return;
  Table& r = *comp->extraData();
  removeFirstTouch(r, EFFECTIVE_CONTACTS, other.gameObject());
  // It stops where it is; the lift timer decides when it rises.
  if (!pressed(r)) DIRECTION.set(r, 0);
}

// The pawns pressing a sinking plate go down with it: left to their own gravity they would
// lose their touch at every step of the sink, and each lost touch stops the plate.
void carryPressers(const Table& r, Vec2 by) {
  std::vector<EngineObject*> carried;
  for (EngineObject* o : touches(r, EFFECTIVE_CONTACTS)) {
    auto* go = dynamic_cast<GameObject*>(o);
    Node* n = go ? go->node() : nullptr;
    if (!n || !get_pawn(go) || std::find(carried.begin(), carried.end(), o) != carried.end())
      continue;
    carried.push_back(o);
    Vec2 to = n->worldPosition() + by;
    n->setPosition(n->parent() ? n->parent()->worldToLocal(to) : to);
  }
}

Vec2 worldPlace(const UserComponent& comp) {
  Node* n = comp.node();
  return n ? n->worldPosition() : Vec2{};
}

void updatePlate(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!paramBool(r, STARTED)) return;
  double direction = paramNumber(r, DIRECTION);
  if (direction != 0) {
    Vec2 from = worldPlace(comp);
    bool sinking = direction > 0;
    double total = paramNumber(r, TOTAL_PROGRESS, kTotalProgress);
    double speed =
        sinking ? paramNumber(r, OFF_TO_ON_SPEED, 4) : paramNumber(r, ON_TO_OFF_SPEED, 1);
    double progress = paramNumber(r, PROGRESS) + FIXED_UPDATE_INTERVAL * direction * speed;
    if (sinking && progress > total) {
      PROGRESS.set(r, total);
      STATE.set(r, true);
      DIRECTION.set(r, 0);
      movePlate(comp, 1);
      triggerOn(comp);
    } else if (!sinking && progress < 0) {
      PROGRESS.set(r, 0);
      STATE.set(r, false);
      DIRECTION.set(r, 0);
      movePlate(comp, 0);
      triggerOff(comp);
    } else {
      PROGRESS.set(r, progress);
      movePlate(comp, total != 0 ? progress / total : 0);
    }
    if (sinking) carryPressers(r, worldPlace(comp) - from);
    LIFT_TIMER.set(r, 0);
  }
  if (!pressed(r)) {
    double timer = paramNumber(r, LIFT_TIMER) + FIXED_UPDATE_INTERVAL;
    if (timer > kLiftAfter) {
      DIRECTION.set(r, -1);
      timer = 0;
    }
    LIFT_TIMER.set(r, timer);
  }
}

}  // namespace

void initPressureTriggerComponent(UserComponent& comp) {
  const PlateFunctions& f = plate();
  auto record = Table::make();
  STARTED.set(record, false);
  STATE.set(record, false);
  setParameter(*record, RESPONDER, responderParameter());
  EFFECTIVE_CONTACTS.set(record, Table::make());
  comp.setExtraData(record);
  comp.setFunction("onStart", f.start);
  comp.setFunction("onEnd", f.end);
  comp.setFunction("onUpdate", f.update);
}

void setupPressureTrigger() {
  const PlateFunctions& f = plate();
  PlutoPersist::declarePermanent(Value(f.start), kFirstId);
  PlutoPersist::declarePermanent(Value(f.end), kFirstId + 1);
  PlutoPersist::declarePermanent(Value(f.update), kFirstId + 2);
  defineComponentFunction("initPressureTriggerComponent", initPressureTriggerComponent);
}

}  // namespace quop
