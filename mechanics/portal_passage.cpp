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

namespace quop {

using actor::makeVec;
using actor::readVec;

void startPortal(Table& r) {
  r.set("started", true);
  r.set("velocity", makeVec({0, 0}));
  r.set("angularVelocity", 0);
  r.set("playedSFX", false);
  if (!r.getTable("targetObjects")) r.set("targetObjects", Table::make());
}

void spinPortal(UserComponent& portal) {
  Node* n = portal.node();
  Transform* t = n ? n->transform() : nullptr;
  if (!t) return;
  double degrees = portal.extraData()->getNumber("speed", 760);
  t->setRotation(t->rotation() + degree2Rad(FIXED_UPDATE_INTERVAL * degrees));
}

bool isPassing(const Table& r, const GameObject& go) {
  TablePtr list = r.getTable("targetObjects");
  if (!list) return false;
  for (const Value& v : list->listValues())
    if (const TablePtr& passage = v.asTable())
      if (passage->get("obj").asGameObject() == &go) return true;
  return false;
}

void beginPassage(Table& r, GameObject& go, const PassageVelocity& velocity) {
  auto passage = Table::make();
  passage->set("obj", Value(&go));
  passage->set("animTime", 0);
  passage->set("velocity", makeVec(velocity.linear));
  passage->set("angularVelocity", velocity.angular);
  r.ensureTable("targetObjects")->push(Value(passage));
  r.set("velocity", makeVec(velocity.linear));
  r.set("angularVelocity", velocity.angular);
}

PassageVelocity passageVelocity(const Table& passage) {
  return {readVec(passage, "velocity"), passage.getNumber("angularVelocity")};
}

PassageVelocity bodyVelocity(const GameObject& go) {
  Body* body = go.get<Body>();
  return body ? PassageVelocity{body->linearVelocity(), body->angularVelocity()}
              : PassageVelocity{};
}

void holdPawn(GameObject& go, bool held) {
  PawnHandle pawn = get_pawn(&go);
  if (!pawn) return;
  pawn_pause(pawn, held);
  pawn_setalwaysupward(pawn, !held);
  pawn_enablesmash(pawn, !held);
}

void placeAtWorld(Node& n, Vec2 world) {
  n.setPosition(n.parent() ? n.parent()->worldToLocal(world) : world);
}

void letGo(GameObject& go, const PassageVelocity& velocity) {
  if (Transform* t = go.transform()) t->setScale(1);
  if (Body* body = go.get<Body>()) {
    body->setLinearVelocity(velocity.linear);
    body->setAngularVelocity(velocity.angular);
  }
  holdPawn(go, false);
}

void playPortalSoundOnce(Table& r, std::string_view sound) {
  if (r.getBool("playedSFX")) return;
  AudioManager::play(std::string(sound));
  r.set("playedSFX", true);
}

GameObject* passingObject(const Table& passage) {
  Value obj = passage.get("obj");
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
