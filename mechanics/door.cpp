/*
 * Slides a door between two stored positions by a progress value that runs from 0, fully open, to
 * TOTAL_PROGRESS, fully shut. The trigger functions only set flags and a direction in the record;
 * the update function reads them, moves the progress and places the node. The start function must
 * run before that, since it works out both positions and the progress that matches where the door
 * was placed. Reaching either end goes through one arrival step, which stops the slide.
 */
#include "mechanics/door.h"

#include "core/helpers.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace door_fields;

namespace {

void startDoor(UserComponent& comp);
void updateDoor(UserComponent& comp);

// PROGRESS is left alone, so a door caught halfway through shutting turns back from that point.
void openDoor(UserComponent& comp) {
  Table& r = *comp.extraData();
  MOVING.set(r, true);
  OPEN.set(r, false);
  DIRECTION.set(r, -1);
}

void shutDoor(UserComponent& comp) {
  Table& r = *comp.extraData();
  MOVING.set(r, true);
  OPEN.set(r, true);
  DIRECTION.set(r, 1);
}

struct DoorFunctions {
  const Function* start = defineComponentFunction("Door.onStart", startDoor);
  const Function* update = defineComponentFunction("Door.update", updateDoor);
  const Function* triggerOn = defineComponentFunction("Door.onTriggerOn", openDoor);
  const Function* triggerOff = defineComponentFunction("Door.onTriggerOff", shutDoor);
};
const DoorFunctions& door() {
  static const DoorFunctions f;
  return f;
}

void startDoor(UserComponent& comp) {
  Table& r = *comp.extraData();
  MOVING.set(r, false);
  // Without a bitmap source the name is stored empty, and arrival then skips the reload.
  auto* source = comp.gameObject() ? comp.gameObject()->get<BitmapSource>() : nullptr;
  FILENAME.set(r, source ? source->descFilename() : std::string());
  auto& fixture = requireComponent<Fixture>(comp, "No fixture found. Door will fail.");
  Node& n = *comp.node();
  // The travel is the box's height, along the door's own down.
  Vec2 offset =
      rotateVec2({0, 2 * fixture.halfHeight()}, n.transform() ? n.transform()->rotation() : 0);
  Vec2 here = n.position();
  // Both ends begin at the placed position and one is then moved: a door placed open gets its shut
  // end one box height further along, a door placed shut gets its open end the same distance back.
  writeVec(r, CLOSED_POSITION, here);
  writeVec(r, OPEN_POSITION, here);
  if (paramBool(r, OPEN)) {
    writeVec(r, CLOSED_POSITION, here + offset);
    PROGRESS.set(r, 0);
  } else {
    writeVec(r, OPEN_POSITION, here - offset);
    PROGRESS.set(r, paramNumber(r, TOTAL_PROGRESS, 10));
  }
  DIRECTION.set(r, 0);
}

// The slide has arrived: the door at its end, its art loaded again.
void arrive(UserComponent& comp, Node& n, bool open, const Field<TablePtr>& at) {
  Table& r = *comp.extraData();
  OPEN.set(r, open);
  MOVING.set(r, false);
  std::string file = FILENAME.get(r);
  if (auto* source = comp.gameObject()->get<BitmapSource>(); source && !file.empty())
    source->load(file);
  // Set from the stored end, not interpolated, so the step that passes the end leaves no
  // overshoot.
  n.setPosition(readVec(r, at));
}

void updateDoor(UserComponent& comp) {
  Table& r = *comp.extraData();
  Node* n = comp.node();
  if (!paramBool(r, MOVING) || !n) return;
  double total = paramNumber(r, TOTAL_PROGRESS, 10);
  double direction = paramNumber(r, DIRECTION);
  bool shutting = direction > 0, opening = direction < 0;
  double progress = paramNumber(r, PROGRESS);
  if (shutting) progress += FIXED_UPDATE_INTERVAL * paramNumber(r, CLOSE_SPEED, 1);
  if (opening) progress -= FIXED_UPDATE_INTERVAL * paramNumber(r, OPEN_SPEED, 10);
  // The test is strict: a progress of exactly total still counts as moving, and the next step
  // beyond it arrives.
  if (shutting && progress > total) {
    PROGRESS.set(r, total);
    arrive(comp, *n, false, CLOSED_POSITION);
  } else if (opening && progress < 0) {
    PROGRESS.set(r, 0);
    arrive(comp, *n, true, OPEN_POSITION);
  } else {
    PROGRESS.set(r, progress);
    Vec2 open = readVec(r, OPEN_POSITION);
    // With progress 5 of 10 the share is 0.5, midway between the ends; 10 gives the shut position.
    // A total of 0 cannot be divided by, so the share is then 1, the shut end.
    double share = total != 0 ? progress / total : 1;
    n->setPosition(open + (readVec(r, CLOSED_POSITION) - open) * share);
  }
}

}  // namespace

void initDoorComponent(UserComponent& comp) {
  const DoorFunctions& f = door();
  auto record = Table::make();
  MOVING.set(record, false);
  TOTAL_PROGRESS.set(record, 10);
  PROGRESS.set(record, 0);
  OPEN.set(record, false);
  OPEN_SPEED.set(record, 10);
  CLOSE_SPEED.set(record, 1);
  comp.setExtraData(record);
  comp.setUpdateFunction(f.update);
  comp.setFunction("onStart", f.start);
  comp.setFunction("onTriggerOn", f.triggerOn);
  comp.setFunction("onTriggerOff", f.triggerOff);
}

void setupDoor() {
  const DoorFunctions& f = door();
  PlutoPersist::declarePermanent(Value(f.start), PERM_DOOR_START);
  PlutoPersist::declarePermanent(Value(f.update), PERM_DOOR_UPDATE);
  PlutoPersist::declarePermanent(Value(f.triggerOn), PERM_DOOR_TRIGGER_ON);
  PlutoPersist::declarePermanent(Value(f.triggerOff), PERM_DOOR_TRIGGER_OFF);
  defineComponentFunction("initDoorComponent", initDoorComponent);
}

}  // namespace quop
