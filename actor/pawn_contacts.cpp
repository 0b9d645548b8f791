// The pawn's contacts: the list of touching fixtures, the filter, the push out of overlaps,
// the crushing test, flipper walls and spikes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/actor_sound.h"
#include "actor/controller.h"
#include "actor/level_services.h"
#include "actor/pawn.h"
#include "actor/state_dispatch.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

namespace quop::actor {
namespace {

// Crushing needs two pushes more than about 120 degrees apart, each deeper than 10 units.
constexpr double kSmashAngle = 0.6667 * std::numbers::pi;
// Negative because separation is negative while overlapping. The tests are strict: -12 is deep
// enough, -10 is not.
constexpr double kSmashDepth = -10.0;

// The contact as the pawn keeps it: a copy of each point's normal, and the separation.
TablePtr contactInfo(ContactPoints points, double separation) {
  auto normals = Table::make();
  for (const ContactPoint& p : points) normals->push(Value(makeVec(p.normal)));
  auto info = Table::make();
  INFO_NORMALS.set(*info, normals);
  INFO_SEPARATION.set(*info, separation);
  return info;
}

bool hasComponent(const GameObject* go, int type) { return go && go->find(type); }

}  // namespace

TablePtr Pawn::getContactingFixtures() const {
  Table* r = record();
  return r ? CONTACTING_FIXTURES.ensure(*r) : nullptr;
}

void Pawn::recordContact(Fixture& other, ContactPoints points, double separation) {
  Table* r = record();
  if (!r) return;
  CONTACTING_FIXTURES.ensure(*r)->push(Value(&other));
  CONTACTING_FIXTURE_WITH_INFO.ensure(*r)->set(Value(&other), contactInfo(points, separation));
}

// Drops one list entry, the earliest for this fixture, and keeps the order of the rest. The same
// table is cleared and refilled rather than replaced, so anyone holding it from
// getContactingFixtures sees the change.
void Pawn::forgetContact(Fixture& other) {
  Table* r = record();
  if (!r) return;
  TablePtr list = CONTACTING_FIXTURES.ensure(*r);
  std::vector<Value> kept = list->listValues();
  Value key(&other);
  if (auto it = std::find(kept.begin(), kept.end(), key); it != kept.end()) kept.erase(it);
  list->clear();
  for (Value& v : kept) list->push(std::move(v));
  CONTACTING_FIXTURE_WITH_INFO.ensure(*r)->remove(key);
}

bool Pawn::filterContactObject(Fixture& self, Fixture& other, ContactPoints points,
                               double separation) {
  GameObject* otherObject = other.gameObject();
  // Pawns never collide with each other, nor with bumpers and ropes.
  if (otherObject && pawnGetType(*otherObject) != 0) return true;
  if (hasComponent(otherObject, GAMEPLAY_BUMPER_TYPE)) return true;
  if (hasComponent(otherObject, GAMEPLAY_ROPE_TYPE)) return true;
  // An explosive hit hard enough goes off: the pawn passes through it.
  if (!points.empty() && !isAdditionalSensor(other.tag()) &&
      hasComponent(otherObject, GAMEPLAY_EXPLOSION_TYPE) &&
      services::explosionWillExplode(other, self, -points[0].normal))
    return true;
  // The current state has the last word, and only for contacts that the fixed rules above let
  // through. A falsy answer means that the contact collides.
  return callStateMethod<Fixture&, Fixture&, ContactPoints, double, GameObject*>(
             *this, "filterContactObject", getState(), self, other, points, separation, otherObject)
      .truthy();
}

bool Pawn::isPush(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  if (filterContactObject(self, other, points, separation)) return false;
  Body* body = other.body();
  if (!body || body->type() != BodyType::Dynamic) return false;
  Vec2 ahead{static_cast<double>(getWalkingDirection()), 0};
  for (const ContactPoint& p : points)
    if (p.normal.dot(ahead) > 0.9) return true;
  return false;
}

// Moves the pawn out along the first normal, which points from the pawn into the other fixture.
// With normal (0, 1) and separation -3, a pawn sunk into the floor moves 3 units up. No points or
// no overlap leaves it alone.
void Pawn::fixPosition(ContactPoints points, double separation) {
  if (points.empty() || !(separation < 0)) return;
  Table* r = record();
  Transform* t = transform();
  if (!r || !t) return;
  Vec2 n = points[0].normal;
  t->setPosition(t->position() + n * separation);
  // Under manual integration the place is corrected but the speed stays as the state set it.
  if (MANUAL_VELOCITY.get(*r)) return;
  Vec2 v = readVec(*r, VELOCITY);
  // Only a pawn moving into the surface is slowed; one already leaving it keeps its speed. A
  // non-zero v.y also keeps the length in the division from being 0. Landing straight down at (0,
  // 400) on normal (0, 1) gives dp 1 and a vertical speed of 0.
  if ((n.y > 0 && v.y > 0) || (n.y < 0 && v.y < 0)) {
    // Moving into the surface: keep only the part of the vertical speed along it.
    double dp = n.y * (v.y / v.length());
    writeVec(*r, VELOCITY, {v.x, (1 - dp) * v.y});
  }
}

// Compares the given points with the contacts already recorded. A floor (0, 1) against a ceiling
// (0, -1) is 180 degrees apart and crushes; a floor against a wall is 90 and does not. Both
// contacts must be deep enough on their own.
bool Pawn::determineSmash(ContactPoints points, double separation) const {
  if (!(separation < kSmashDepth)) return false;
  Table* r = record();
  if (!r) return false;
  TablePtr infos = CONTACTING_FIXTURE_WITH_INFO.get(*r);
  if (!infos) return false;
  for (const auto& [fixture, infoValue] : infos->entries()) {
    const TablePtr& info = infoValue.asTable();
    if (!info || !(INFO_SEPARATION.get(*info, 0) < kSmashDepth)) continue;
    TablePtr normals = INFO_NORMALS.get(*info);
    if (!normals) continue;
    for (const Value& m : normals->listValues()) {
      Vec2 recorded = vecOf(m);
      for (const ContactPoint& c : points) {
        // Rounding can push the dot product just past 1 or -1, where acos gives NaN; the
        // comparison would then fail and miss a head-on crush.
        double cosine = std::clamp(recorded.dot(c.normal), -1.0, 1.0);
        if (std::acos(cosine) > kSmashAngle) return true;
      }
    }
  }
  return false;
}

// The filter guards only the push out. A filtered contact is still tested for crushing, recorded,
// and able to turn or kill the pawn. The state's method comes last, so it finds the contact in the
// list and the pawn already turned.
void Pawn::beginContact(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  if (other.tag() == EXPLOSION_SENSOR_TYPE) return;
  Table* r = record();
  if (!r) return;
  if (!filterContactObject(self, other, points, separation) && !points.empty()) {
    fixPosition(points, separation);
    // Noted together with the step number so that presolve can tell that this overlap has already
    // been corrected.
    fixedAtBegin_ = &other;
    fixedAtBeginStep_ = director().stepCount();
  }
  // Tested before this contact is recorded, so the new points are weighed against the contacts
  // that came earlier.
  if (SMASH_ENABLED.get(*r) && determineSmash(points, separation)) dieSmash();
  recordContact(other, points, separation);
  if (other.collisionId() == FLIPPER_COLLISION_TYPE && !isState(getState(), HANG) &&
      !points.empty()) {
    turnAtFlipper(other, points);
  } else if (other.collisionId() == SPIKE_COLLISION_TYPE) {
    dieSpike();
  }
  callContactMethod(*this, "beginContact", getState(), self, other, points, separation);
}

void Pawn::turnAtFlipper(Fixture& other, ContactPoints points) {
  UserComponent* comp = component();
  if (!comp) return;
  Vec2 n = points[0].normal;
  // Above 0.5 means within 60 degrees of the horizontal, so a flipper touched from above or below
  // does not turn the pawn. Its markers and the sound still play.
  if (n.dot({-1, 0}) > 0.5)
    setWalkingDirection(*comp, 1);  // the wall is on the left
  else if (n.dot({1, 0}) > 0.5)
    setWalkingDirection(*comp, -1);
  if (Node* wall = other.node())
    for (const auto& child : wall->children())
      if (GameObject* marker = child->gameObject()) services::playFlipMarkerAnimation(*marker);
  // The level's sound set holds this one turn sound.
  playSound("HERO_reverse_1");
}

// Repeats the filter for each step of the contact. A filtered contact returns before the record is
// touched, so its last kept normals and depth stay.
bool Pawn::presolve(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  if (filterContactObject(self, other, points, separation)) return true;
  Table* r = record();
  if (!r) return false;
  // Refreshed before the crushing test, because the depth changes while the fixtures stay in touch
  // and later tests of other contacts read it from here.
  CONTACTING_FIXTURE_WITH_INFO.ensure(*r)->set(Value(&other), contactInfo(points, separation));
  if (SMASH_ENABLED.get(*r) && determineSmash(points, separation)) dieSmash();
  // Both the fixture and the step must match, so the same contact is pushed out normally from the
  // next step on. The mark is dropped after one use.
  bool justFixed = fixedAtBegin_.get() == &other && fixedAtBeginStep_ == director().stepCount();
  fixedAtBegin_.reset();
  if (!justFixed) fixPosition(points, separation);
  collectDebugPoints(points);
  callContactMethod(*this, "presolve", getState(), self, other, points, separation);
  return false;
}

void Pawn::endContact(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  // beginContact skips the same sensor, so there is no entry to forget.
  if (other.tag() == EXPLOSION_SENSOR_TYPE) return;
  forgetContact(other);
  // Runs after the fixture has been forgotten, so the state's method sees only what still touches
  // the pawn, for example when it looks for remaining ground.
  callContactMethod(*this, "endContact", getState(), self, other, points, separation);
}

}  // namespace quop::actor
