// The earlier pawn's deaths, the dropping of carried things, its animations and the module
// functions that find an actor's pawn and read its state.
#include <vector>

#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "mechanics/legacy_pawn.h"
#include "player.deprecated/pawn.h"

namespace quop::legacy_actor {

using namespace pawn_fields;

void debugLine(std::string_view line) { legacy::debugConsole(line); }

// --- Animations.

void Pawn::loadAnimation(ActionState state) {
  // The set's table counts from 1, so a state's number is its entry, one more than its index in
  // the vector given to the constructor. Without a set the name is empty and is still passed to
  // the bitmap source.
  Table* r = record();
  if (!r || state == INVALID) return;
  TablePtr set = ANIMATION_SET.get(*r);
  std::string name = set ? set->at(static_cast<size_t>(state)).asText() : std::string();
  if (GameObject* go = gameObject())
    if (BitmapSource* source = go->get<BitmapSource>()) source->load(name);
  logInfo("Change animation: ", name);
}

// Only two states react. An attack ends in whatever action fits the contacts, by the forced change
// so that no transition rule can hold the pawn in ATTACK. STANDING loads its entry again directly,
// because changeAction ignores a change to the current state.
void Pawn::animationEnd(UserComponent& comp) {
  ActionState now = static_cast<ActionState>(ACTION_STATE.get(*comp.extraData()));
  if (now == ATTACK) {
    if (auto pawn = self()) pawn->forceChangeActionToFitCircumstance(comp);
  } else if (now == STANDING) {
    loadAnimation(STANDING);
  }
}

void pawnAnimationEnd(UserComponent& comp) {
  if (auto pawn = pawnOf(comp)) pawn->animationEnd(comp);
}

// --- Finding an actor's parts.

UserComponent* actorComponent(const GameObject& go) {
  return go.firstUserInRange(AI_TYPE_START, AI_TYPE_END);
}

int pawnGetType(const GameObject& go) {
  // The contact filter and the small sensors rely on 0 meaning "no actor".
  UserComponent* comp = actorComponent(go);
  return comp ? comp->type() : 0;
}

std::shared_ptr<Pawn> pawnOf(const UserComponent& comp) {
  return PAWN.get(*comp.extraData()).asInstanceOf<Pawn>();
}

std::shared_ptr<Pawn> getPawn(const GameObject& go) {
  UserComponent* comp = actorComponent(go);
  return comp ? pawnOf(*comp) : nullptr;
}

// This asks for the actor component only; getPawn may still return null for the same object.
bool pawnIsValid(const GameObject& go) { return actorComponent(go) != nullptr; }

ActionState pawnGetCurrentAction(const GameObject& go) {
  UserComponent* comp = actorComponent(go);
  return comp ? static_cast<ActionState>(ACTION_STATE.get(*comp->extraData())) : INVALID;
}

bool pawnIsAlive(const GameObject& go) {
  // False also covers objects that are no actors, so it does not prove a death.
  UserComponent* comp = actorComponent(go);
  return comp && ALIVE.get(*comp->extraData());
}

TablePtr pawnGetContactingFixtures(const GameObject& go) {
  UserComponent* comp = actorComponent(go);
  // Null for an object that is no actor, so check before reading the list.
  return comp ? list(*comp->extraData(), CONTACTING_FIXTURES) : nullptr;
}

int pawnGetWalkingDirection(const UserComponent& comp) {
  // A missing or zero direction counts as right: -3 gives -1, while 0 gives 1.
  return DIRECTION.get(*comp.extraData(), 1) < 0 ? -1 : 1;
}

// --- Deaths.

namespace {

// Changes the actor into the death state while it is alive, then drops what it carries.
void die(GameObject& go, ActionState facingRight, ActionState facingLeft) {
  if (UserComponent* comp = actorComponent(go)) {
    // A dead actor keeps its first death state, but the drop below still happens.
    if (ALIVE.get(*comp->extraData()))
      if (auto pawn = pawnOf(*comp))
        pawn->changeAction(go, pawnGetWalkingDirection(*comp) > 0 ? facingRight : facingLeft);
  }
  if (Node* n = go.node()) dropCarriedThings(*n);
}

}  // namespace

void pawnDieSmash(GameObject& go) { die(go, SMASHDIE, SMASHDIE); }
void pawnDieSpike(GameObject& go) { die(go, SPIKEDIE, SPIKEDIE); }
// The attacker stands to the right, so a victim facing right is hit from the front and one facing
// left from behind. pawnDieAttackBack mirrors this.
void pawnDieAttackFront(GameObject& go) { die(go, ATTACKFRONTDIE, ATTACKBACKDIE); }
void pawnDieAttackBack(GameObject& go) { die(go, ATTACKBACKDIE, ATTACKFRONTDIE); }

void dropCarriedThings(Node& actor) {
  if (actor.childCount() == 0) return;
  // The drop may run after the step, when the actor may be gone, hence a handle and not a pointer.
  Handle<Node> holder(&actor);
  whenWorldFree([holder] {
    Node* actorNode = holder.get();
    if (!actorNode) return;
    // Looked up when the drop runs, not when it was asked for. Without a scene the things stay on
    // the actor.
    Node* scene = director().currentScene();
    if (!scene) {
      logWarning("Legacy pawn: no current scene to drop what ", actorNode->describe(),
                 " carries into");
      return;
    }
    std::vector<Handle<Node>> carried;
    // Reparenting changes the child list, so the loop walks a copy and skips children that have
    // meanwhile vanished or moved elsewhere.
    for (const auto& child : actorNode->children()) carried.emplace_back(child.get());
    for (const Handle<Node>& h : carried) {
      Node* child = h.get();
      if (!child || child->parent() != actorNode) continue;
      // Taken before the reparenting, while the actor's transform still applies: an unrotated,
      // unscaled actor at (200, 100) in the world with a child at (10, -20) gives (210, 80).
      Vec2 world = actorNode->localToWorld(child->position());
      if (GameObject* go = child->gameObject())
        if (Body* body = go->get<Body>()) body->setEnabled(true);
      child->reparent(scene);
      child->setPosition(scene->worldToLocal(world));
    }
  });
}

}  // namespace quop::legacy_actor
