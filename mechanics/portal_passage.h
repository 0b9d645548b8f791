// What the two portals share: the list of objects passing through one of them (each with
// the time it has spent there and the velocity it entered with), the spin of the portal
// node, and holding a pawn still while it passes.
#pragma once

#include <string_view>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/field.h"
#include "engine/scene/value.h"

namespace quop {

class GameObject;
class Node;
class UserComponent;

// What both portals keep in their records: their spin (degrees per second), the objects
// passing, the velocity of the latest one to enter, and whether this turn's sound played. An
// entry of `targetObjects` is {obj, animTime, velocity, angularVelocity}.
namespace portal_fields {
inline constexpr Field<double> SPEED{"speed"};
inline constexpr Field<TablePtr> TARGET_OBJECTS{"targetObjects"};
inline constexpr Field<TablePtr> VELOCITY{"velocity"};
inline constexpr Field<double> ANGULAR_VELOCITY{"angularVelocity"};
inline constexpr Field<bool> PLAYED_SFX{"playedSFX"};
inline constexpr Field<Value> OBJ{"obj"};
inline constexpr Field<double> ANIM_TIME{"animTime"};
}  // namespace portal_fields

inline constexpr double PORTAL_PASSAGE_TIME = 1.0;  // seconds in each portal

// The velocity an object passes with: its body's, as it was when it entered.
struct PassageVelocity {
  Vec2 linear;
  double angular = 0;
};

// The portal's run-time fields at its start: `started`, {0, 0} velocity slots, `playedSFX`.
void startPortal(Table& record);
// Turns the portal node by one step of its `speed` (degrees per second).
void spinPortal(UserComponent& portal);
// Whether the object is in the portal's `targetObjects`.
bool isPassing(const Table& record, const GameObject& go);
// Appends {obj, animTime 0} with the object's own velocity; the portal's velocity slots take
// it too (the latest object's, as levels store them).
void beginPassage(Table& record, GameObject& go, const PassageVelocity& velocity);
PassageVelocity passageVelocity(const Table& passage);
// The object's body velocity now; nothing moving without a body.
PassageVelocity bodyVelocity(const GameObject& go);

// A pawn passing through: its own motion paused, free to turn, not to be crushed; `false`
// gives all three back.
void holdPawn(GameObject& go, bool held);
// Places the object's node at a world position (in its parent's space).
void placeAtWorld(Node& n, Vec2 world);
// The object leaves: its scale back to 1, its body moving as `velocity`, a pawn let go.
void letGo(GameObject& go, const PassageVelocity& velocity);

// Walks the portal's passages in order, calling `step(passage, object)` for each: true
// keeps the passage, false drops it. The sound `enterSound` plays once per object's turn
// (`playedSFX`). A passage whose object is gone is dropped with a log line, so that a
// destroyed object never blocks the portal.
template <class Step>
void walkPassages(Table& record, std::string_view sound, Step step);

// --- Implementation.
void playPortalSoundOnce(Table& record, std::string_view sound);
GameObject* passingObject(const Table& passage);

template <class Step>
void walkPassages(Table& record, std::string_view sound, Step step) {
  TablePtr list = portal_fields::TARGET_OBJECTS.get(record);
  if (!list) return;
  std::vector<Value> kept;
  for (const Value& v : list->listValues()) {
    const TablePtr& passage = v.asTable();
    if (!passage) continue;
    GameObject* go = passingObject(*passage);
    if (!go) continue;
    playPortalSoundOnce(record, sound);
    if (step(*passage, *go)) kept.push_back(v);
  }
  portal_fields::TARGET_OBJECTS.set(record, Table::list(kept));
}

}  // namespace quop
