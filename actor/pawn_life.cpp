// The pawn's deaths, the dropping of carried things, animations and the contact debug view.
#include <string>

#include "actor/actor_fields.h"
#include "actor/actor_record.h"
#include "actor/controller.h"
#include "actor/level_services.h"
#include "actor/pawn.h"
#include "actor/state_dispatch.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/render.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

namespace quop::actor {

// The base deaths only drop what the pawn carries; the subclasses' deaths change the state.
void Pawn::dieSmash() {
  if (!isAlive()) return;
  logInfo("Pawn:dieSmash");
  dropProperty();
}

void Pawn::dieSpike() {
  if (isAlive()) dropProperty();
}

void Pawn::dieAttack() {
  if (isAlive()) dropProperty();
}

// Pauses first, and then clears ALIVE if there is a record; without a record only the pause takes
// effect.
void Pawn::_setDead() {
  pause(true);
  if (Table* r = record()) ALIVE.set(*r, false);
}

// A node's position is relative to its parent, so the parent's transform carries it into the
// world; a node without a parent is already in world terms.
Vec2 worldPositionOf(const Node& node) {
  return node.parent() ? node.parent()->localToWorld(node.position()) : node.position();
}

// False means the node was left untouched, and dropProperty then skips its star handling for that
// child.
bool moveIntoCurrentScene(Node& node) {
  Node* scene = director().currentScene();
  if (!scene) {
    logWarning("Pawn: no current scene to put ", node.describe(), " into");
    return false;
  }
  // Its position taken through its parent's transform, set again under the scene.
  Vec2 world = worldPositionOf(node);
  // The world position has to be read before this, because reparenting changes the frame the local
  // position is measured in. Under a parent shifted by (100, 50), a child at (10, 0) has world
  // position (110, 50) and is put back there.
  if (node.parent() != scene) node.reparent(scene);
  node.setPosition(scene->worldToLocal(world));
  return true;
}

void Pawn::dropProperty() {
  Node* actorNode = node();
  if (!actorNode || actorNode->childCount() == 0) return;
  std::vector<Handle<Node>> carried;
  // Moving a child out changes the list being walked, so handles are collected first. A child that
  // is gone or has another parent by its turn is skipped.
  for (const auto& child : actorNode->children()) carried.emplace_back(child.get());
  for (const Handle<Node>& h : carried) {
    Node* child = h.get();
    // Only the scene graph changes here: the child's body, if any, is left as it is.
    if (!child || child->parent() != actorNode || !moveIntoCurrentScene(*child)) continue;
    GameObject* go = child->gameObject();
    auto* star = go ? dynamic_cast<UserComponent*>(go->find(GAMEPLAY_STAR_TYPE)) : nullptr;
    // The hold flag is cleared before the star is passed to the level services, so they receive it
    // as no longer held.
    if (star) {
      STAR_HOLD.set(*star->extraData(), false);
      services::dropStar(*star);
    }
  }
}

void Pawn::changeAnimation(int animState, std::string_view filename) {
  if (GameObject* go = gameObject())
    if (BitmapSource* source = go->get<BitmapSource>()) source->load(filename);
  // The id is recorded even when there is no bitmap source to load the file, so
  // getCurrentAnimation follows the request and not the picture.
  if (Table* r = record()) ANIM_STATE.set(*r, animState);
  logInfo("Change animation: ", filename);
}

int Pawn::getCurrentAnimation() const {
  Table* r = record();
  return r ? static_cast<int>(ANIM_STATE.get(*r, 0)) : 0;
}

void Pawn::animationEnd(UserComponent& comp) {
  callStateMethod<UserComponent&>(*this, "animationEnd", getState(), comp);
}

void Pawn::collectDebugPoints(ContactPoints points) {
  Table* r = record();
  if (!r || !DEBUG_DRAW.get(*r) || PAUSE.get(*r)) return;
  Node* n = node();
  if (!n) return;
  TablePtr list = CONTACTS.ensure(*r);
  for (const ContactPoint& p : points) {
    auto entry = Table::make();
    // Stored in the node's local space, since renderPawn draws the values as they are, around the
    // node's origin.
    DEBUG_NORMAL.set(*entry, makeVec(n->worldToLocalDirection(p.normal)));
    DEBUG_POSITION.set(*entry, makeVec(n->worldToLocal(p.position)));
    list->push(Value(entry));
  }
}

void Pawn::renderPawn(UserComponent& comp, RenderContext& ctx) {
  Table& r = *comp.extraData();
  if (!DEBUG_DRAW.get(r)) return;
  const Color pointColour = Color::rgb(255, 0, 0), normalColour = Color::rgb(255, 255, 0),
              velocityColour = Color::rgb(0, 255, 255);
  TablePtr list = CONTACTS.ensure(r);
  for (const Value& v : list->listValues()) {
    const TablePtr& entry = v.asTable();
    if (!entry) continue;
    Vec2 p = readVec(*entry, DEBUG_POSITION), n = readVec(*entry, DEBUG_NORMAL);
    ctx.fillCircle(p.x, p.y, 3, pointColour);
    ctx.line(p.x, p.y, p.x + n.x * 20, p.y + n.y * 20, normalColour);
  }
  Vec2 v = readVec(r, VELOCITY);
  // A tenth of the velocity keeps the line short: a speed of 275 gives 27.5 units.
  ctx.line(0, 0, v.x * 0.1, v.y * 0.1, velocityColour);
  // Emptied after drawing, so each debug frame shows only the contacts collected since the one
  // before.
  list->clear();
}

}  // namespace quop::actor
