/*
 * Turns a record holding one direction into a figure shown before play. Init makes the record and
 * binds both functions; pre-start dresses and mirrors the figure, and start disables its node. The
 * mirroring reads the direction through the same helper that is offered to other code, so both see
 * the same facing.
 */
#include "mechanics/spawn_point.h"

#include "actor/level_services.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

const Function* preStartFunction() {
  static const Function* f = defineComponentFunction("SpawnPoint.onPreStart", spawnPointPreStart);
  return f;
}

const Function* startFunction() {
  static const Function* f = defineComponentFunction("SpawnPoint.onStart", spawnPointStart);
  return f;
}

}  // namespace

void initSpawnPointComponent(UserComponent& comp) {
  auto record = Table::make();
  DIRECTION.set(record, 1);
  comp.setExtraData(record);
  comp.setFunction("onPreStart", preStartFunction());
  comp.setFunction("onStart", startFunction());
}

void spawnPointPreStart(UserComponent& comp) {
  GameObject* go = comp.gameObject();
  if (!go) return;
  if (auto* source = go->get<BitmapSource>()) {
    // The file name is appended as it is, so the folder has to end with its separator.
    source->load(actor::services::getCurrentCostumeFolder() + "walking.yaml");
    source->setPaused(true);
  }
  if (auto* sprite = go->get<Sprite>()) sprite->setFlipHorizontal(spawnPointDirection(comp) < 0);
}

void spawnPointStart(UserComponent& comp) {
  if (Node* n = comp.node()) n->setEnabled(false);
}

int spawnPointDirection(const UserComponent& comp) {
  // Reduces the number to a sign: -3 gives -1, while 0, 5 and a missing field give 1, so no caller
  // meets a direction of 0.
  return DIRECTION.get(comp.extraData(), 1) < 0 ? -1 : 1;
}

void setupSpawnPoint() {
  PlutoPersist::declarePermanent(Value(preStartFunction()),
                                 userTypePermanentId(GAMEPLAY_SPAWNPOINT_TYPE, 1));
  // Id + 2 names the door's start function in level files; the spawn point's own start
  // takes the next free number of its type.
  PlutoPersist::declarePermanent(Value(startFunction()), PERM_START_SPAWNPOINT);
  defineComponentFunction("initSpawnPointComponent", initSpawnPointComponent);
}

}  // namespace quop
