#include "mechanics/door.h"

#include "actor/actor_record.h"
#include "core/helpers.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

using actor::readVec;
using actor::writeVec;

void startDoor(UserComponent& comp);
void updateDoor(UserComponent& comp);

void openDoor(UserComponent& comp) {
  Table& r = *comp.extraData();
  r.set("moving", true);
  r.set("open", false);
  r.set("direction", -1);
}

void shutDoor(UserComponent& comp) {
  Table& r = *comp.extraData();
  r.set("moving", true);
  r.set("open", true);
  r.set("direction", 1);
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
  r.set("moving", false);
  auto* source = comp.gameObject() ? comp.gameObject()->get<BitmapSource>() : nullptr;
  r.set("filename", source ? source->descFilename() : std::string());
  auto& fixture = requireComponent<Fixture>(comp, "No fixture found. Door will fail.");
  Node& n = *comp.node();
  // The travel is the box's height, along the door's own down.
  Vec2 offset =
      rotateVec2({0, 2 * fixture.halfHeight()}, n.transform() ? n.transform()->rotation() : 0);
  Vec2 here = n.position();
  writeVec(r, "closedPosition", here);
  writeVec(r, "openPosition", here);
  if (paramBool(r, "open")) {
    writeVec(r, "closedPosition", here + offset);
    r.set("progress", 0);
  } else {
    writeVec(r, "openPosition", here - offset);
    r.set("progress", paramNumber(r, "totalProgress", 10));
  }
  r.set("direction", 0);
}

// The slide has arrived: the door at its end, its art loaded again.
void arrive(UserComponent& comp, Node& n, bool open, const char* at) {
  Table& r = *comp.extraData();
  r.set("open", open);
  r.set("moving", false);
  std::string file = r.getText("filename");
  if (auto* source = comp.gameObject()->get<BitmapSource>(); source && !file.empty())
    source->load(file);
  n.setPosition(readVec(r, at));
}

void updateDoor(UserComponent& comp) {
  Table& r = *comp.extraData();
  Node* n = comp.node();
  if (!paramBool(r, "moving") || !n) return;
  double total = paramNumber(r, "totalProgress", 10);
  double direction = paramNumber(r, "direction");
  bool shutting = direction > 0, opening = direction < 0;
  double progress = paramNumber(r, "progress");
  if (shutting) progress += FIXED_UPDATE_INTERVAL * paramNumber(r, "closeSpeed", 1);
  if (opening) progress -= FIXED_UPDATE_INTERVAL * paramNumber(r, "openSpeed", 10);
  if (shutting && progress > total) {
    r.set("progress", total);
    arrive(comp, *n, false, "closedPosition");
  } else if (opening && progress < 0) {
    r.set("progress", 0);
    arrive(comp, *n, true, "openPosition");
  } else {
    r.set("progress", progress);
    Vec2 open = readVec(r, "openPosition");
    double share = total != 0 ? progress / total : 1;
    n->setPosition(open + (readVec(r, "closedPosition") - open) * share);
  }
}

}  // namespace

void initDoorComponent(UserComponent& comp) {
  const DoorFunctions& f = door();
  auto record = Table::make();
  record->set("moving", false);
  record->set("totalProgress", 10);
  record->set("progress", 0);
  record->set("open", false);
  record->set("openSpeed", 10);
  record->set("closeSpeed", 1);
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
