// The earlier pawn's contacts: the list of touching fixtures, the filter, the push out of
// overlaps and the contact debug view.
#include <cmath>
#include <memory>
#include <utility>

#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/gfx/render.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/explosion.h"
#include "player.deprecated/pawn.h"

namespace quop::legacy_actor {

using namespace pawn_fields;

// Call this through the record's pawn, as beginContact and presolve do, so that an override
// decides. Actors, bumpers and ropes are refused whatever the contact looks like. The explosive
// test needs at least one contact point, and it gets the normal negated because the other fixture
// is passed first there.
bool Pawn::filterContactObject(Fixture& self, Fixture& other, ContactPoints points,
                               double separation) {
  GameObject* go = other.gameObject();
  if (!go) return false;
  // Actors never collide with each other, nor with bumpers and ropes.
  if (pawnGetType(*go) != 0 || go->find(GAMEPLAY_BUMPER_TYPE) || go->find(GAMEPLAY_ROPE_TYPE))
    return true;
  // An explosive hit hard enough goes off: the pawn passes through it.
  return !points.empty() && !isAdditionalSensor(other.tag()) && go->find(GAMEPLAY_EXPLOSION_TYPE) &&
         explosionWillExplode(other, self, -points[0].normal);
}

void Pawn::beginContact(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  // endContact skips the same tag, so each entry in the list has a begin and an end that both
  // count.
  if (other.tag() == EXPLOSION_SENSOR_TYPE) return;
  Table* r = record();
  if (!r) return;
  auto pawn = this->self();
  if (!pawn) return;
  if (!pawn->filterContactObject(self, other, points, separation))
    fixPosition(other, points, separation);
  // A filtered object still counts as support.
  listAppend(*r, CONTACTING_FIXTURES, Value(&other));
}

// One end takes out one entry, so a fixture listed twice goes on counting as support until its
// second end.
void Pawn::endContact(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  if (other.tag() == EXPLOSION_SENSOR_TYPE) return;
  if (Table* r = record()) listRemoveFirst(*r, CONTACTING_FIXTURES, Value(&other));
}

bool Pawn::presolve(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  auto pawn = this->self();
  // Without a pawn in the record the contact is disabled too.
  if (!pawn || pawn->filterContactObject(self, other, points, separation)) return true;
  fixPosition(other, points, separation);
  collectDebugPoints(points);
  return false;
}

void Pawn::fixPosition(Fixture& other, ContactPoints points, double separation) {
  // Touching without overlap needs no push; only a negative separation goes on.
  if (points.empty() || !(separation < 0)) return;
  Table* r = record();
  if (!r) return;
  Vec2 n = points[0].normal;
  Vec2 v = vec(*r, VELOCITY);
  if ((n.y > 0 && v.y > 0) || (n.y < 0 && v.y < 0)) {
    // Moving into the surface: only the part of the vertical speed along it is kept.
    double uy = v.y / v.length();
    // With normal (0, 1) and velocity (30, 40) the length is 50 and uy is 0.8, so the vertical
    // speed drops to (1 - 0.8) * 40 = 8. Falling straight down gives uy = 1 and leaves 0. The
    // horizontal speed is untouched.
    setVec(*r, VELOCITY, {v.x, (1 - n.y * uy) * v.y});
  }
  // The normal points into the other fixture and the separation is negative, so the product points
  // away from it: (0, 1) * -2 moves the actor up by 2.
  Vec2 push = n * separation;
  if (!physicsWorld().busy()) {
    if (Transform* t = transform()) t->setPosition(t->position() + push);
    return;
  }
  bool known = false;
  // A later report for the same fixture replaces the earlier push, while pushes from different
  // fixtures add up in applyMotion.
  for (auto& [fixture, pending] : pendingPushes_) {
    if (fixture.get() == &other) {
      pending = push;
      known = true;
    }
  }
  if (!known) pendingPushes_.emplace_back(&other, push);
  queueMotion();
}

void Pawn::placeAtWorld(Vec2 world) {
  if (physicsWorld().busy()) {
    // The last placement asked for in a step wins.
    pendingPlacement_ = world;
    queueMotion();
  } else if (Node* n = node()) {
    n->setPosition(n->parent() ? n->parent()->worldToLocal(world) : world);
  }
}

void Pawn::queueMotion() {
  if (motionQueued_) return;
  motionQueued_ = true;
  // The queued call holds only a weak reference, so a pawn destroyed before the step ends is
  // neither kept alive nor touched.
  std::weak_ptr<Instance> weak = weak_from_this();
  whenWorldFree([weak] {
    if (auto pawn = std::static_pointer_cast<Pawn>(weak.lock())) pawn->applyMotion();
  });
}

void Pawn::applyMotion() {
  // Flag, placement and pushes are all reset before the node is looked up, so nothing stale
  // reaches a later step even when there is no node to move.
  motionQueued_ = false;
  std::optional<Vec2> placement = std::exchange(pendingPlacement_, std::nullopt);
  Vec2 total;
  for (const auto& entry : pendingPushes_) total = total + entry.second;
  pendingPushes_.clear();
  Node* n = node();
  if (!n) return;
  if (placement)
    n->setPosition(n->parent() ? n->parent()->worldToLocal(*placement) : *placement);
  else
    n->setPosition(n->position() + total);
}

void Pawn::collectDebugPoints(ContactPoints points) {
  Table* r = record();
  Node* n = node();
  if (!r || !n || PAUSE.get(*r) || !DEBUG_DRAW.get(*r)) return;
  for (const ContactPoint& p : points) {
    auto entry = Table::make();
    // Stored in the node's own space, which renderPawn draws in without converting.
    CONTACT_NORMAL.set(*entry, makeVec(n->worldToLocalDirection(p.normal)));
    CONTACT_POSITION.set(*entry, makeVec(n->worldToLocal(p.position)));
    listAppend(*r, CONTACTS, Value(entry));
  }
}

void Pawn::renderPawn(UserComponent& comp, RenderContext& ctx) {
  Table& r = *comp.extraData();
  if (!DEBUG_DRAW.get(r)) return;
  const Color normalColour{0, 1, 0, 1}, pointColour{1, 0.5f, 0.5f, 1};
  TablePtr contacts = list(r, CONTACTS);
  for (const Value& v : contacts->listValues()) {
    const TablePtr entry = v.asTable();
    if (!entry) continue;
    Vec2 p = vec(*entry, CONTACT_POSITION), n = vec(*entry, CONTACT_NORMAL);
    ctx.line(p.x, p.y, p.x + n.x * 100, p.y + n.y * 100, normalColour, 1);
    ctx.fillRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2, pointColour);
  }
  // Each draw starts from an empty list, otherwise points of past steps would pile up.
  contacts->clear();
}

}  // namespace quop::legacy_actor
