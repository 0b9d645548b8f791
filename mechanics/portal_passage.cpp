/*
 * Keeps the list of objects passing through a portal and does what entrance and exit have in
 * common. beginPassage stores an object with its entry velocity and a clock at 0, and callers ask
 * isPassing first so that it is not listed twice. letGo ends the trip by restoring scale, velocity
 * and the pawn's own motion. All of this state lives in the portal's record, so each portal has
 * its own list.
 */
#include "mechanics/portal_passage.h"

#include "actor/actor_interface.h"
#include "actor/actor_record.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace portal_fields;

using actor::makeVec;

void startPortal(Table& r) {
  STARTED.set(r, true);
  VELOCITY.set(r, makeVec({0, 0}));
  ANGULAR_VELOCITY.set(r, 0);
  PLAYED_SFX.set(r, false);
  // A list already in the record is kept, so objects stored in mid-passage go on from their
  // animTime.
  if (!TARGET_OBJECTS.get(r)) TARGET_OBJECTS.set(r, Table::make());
}

void spinPortal(UserComponent& portal) {
  Node* n = portal.node();
  Transform* t = n ? n->transform() : nullptr;
  if (!t) return;
  double degrees = SPEED.get(portal.extraData(), 760);
  // At 760 degrees per second, a step of 0.01 s would turn the node by 7.6 degrees.
  t->setRotation(t->rotation() + degree2Rad(FIXED_UPDATE_INTERVAL * degrees));
}

bool isPassing(const Table& r, const GameObject& go) {
  TablePtr list = TARGET_OBJECTS.get(r);
  if (!list) return false;
  for (const Value& v : list->listValues())
    if (const TablePtr& passage = v.asTable())
      if (OBJ.raw(passage).asGameObject() == &go) return true;
  return false;
}

void beginPassage(Table& r, GameObject& go, const PassageVelocity& velocity) {
  auto passage = Table::make();
  OBJ.set(passage, Value(&go));
  ANIM_TIME.set(passage, 0);
  VELOCITY.set(passage, makeVec(velocity.linear));
  ANGULAR_VELOCITY.set(passage, velocity.angular);
  // walkPassages puts a new list in the record when it ends, so a passage pushed from within a
  // walk of the same portal could be lost with the old list.
  ensureTable(r, TARGET_OBJECTS)->push(Value(passage));
  VELOCITY.set(r, makeVec(velocity.linear));
  ANGULAR_VELOCITY.set(r, velocity.angular);
}

PassageVelocity passageVelocity(const Table& passage) {
  return {readVec(passage, VELOCITY), ANGULAR_VELOCITY.get(passage)};
}

PassageVelocity bodyVelocity(const GameObject& go) {
  Body* body = go.get<Body>();
  return body ? PassageVelocity{body->linearVelocity(), body->angularVelocity()}
              : PassageVelocity{};
}

void holdPawn(GameObject& go, bool held) {
  PawnHandle pawn = get_pawn(&go);
  // An object without a pawn is not paused at all; what keeps it in the portal is being placed
  // again at each step.
  if (!pawn) return;
  pawn_pause(pawn, held);
  pawn_setalwaysupward(pawn, !held);
  pawn_enablesmash(pawn, !held);
}

void placeAtWorld(Node& n, Vec2 world) {
  // Without a parent, the node's own position is its world position.
  n.setPosition(n.parent() ? n.parent()->worldToLocal(world) : world);
}

void letGo(GameObject& go, const PassageVelocity& velocity) {
  if (Transform* t = go.transform()) t->setScale(1);
  if (Body* body = go.get<Body>()) {
    // The velocity is set before holdPawn resumes the pawn, so the pawn's own motion starts from
    // it.
    body->setLinearVelocity(velocity.linear);
    body->setAngularVelocity(velocity.angular);
  }
  holdPawn(go, false);
}

void playPortalSoundOnce(Table& r, std::string_view sound) {
  if (PLAYED_SFX.get(r)) return;
  AudioManager::play(std::string(sound));
  PLAYED_SFX.set(r, true);
}

GameObject* passingObject(const Table& passage) {
  Value obj = OBJ.raw(passage);
  // Nil means the entry never held an object, which is logged as an error; a value that no longer
  // yields an object with a transform is an ordinary loss. Both give null, and walkPassages drops
  // the entry. The transform test is what lets the portals' steps dereference it unchecked.
  if (obj.isNil()) {
    logError("No targetObject, internal error.");
    return nullptr;
  }
  GameObject* go = obj.asGameObject();
  if (!go || !go->transform()) {
    logInfo("No targetTransform, the object might already been destroyed.");
    return nullptr;
  }
  return go;
}

}  // namespace quop
