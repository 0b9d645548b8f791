/*
 * Stores a plate's two resting places in its record, lets movePlate set the node at a share of the
 * way between them, and tests contact normals for a press from above; placePlate has to run before
 * movePlate.
 */
#include "mechanics/plate.h"

#include "core/helpers.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace plate_fields;

constexpr double kPlateTravel = 50;
constexpr double kPressAngle = -0.75;  // cosine: the normal against the plate's down

void placePlate(UserComponent& plate) {
  Table& r = *plate.extraData();
  Node* n = plate.node();
  Vec2 here = n ? n->position() : Vec2{};
  double rotation = n && n->transform() ? n->transform()->rotation() : 0;
  Vec2 offset = rotateVec2({0, kPlateTravel}, rotation);
  writeVec(r, OFFSET, offset);
  // An unrotated plate at (10, 20) has the offset (0, 50). If it is off, its on place is (10, 70);
  // if it is on, its off place is (10, -30).
  bool on = paramBool(r, STATE);
  writeVec(r, OFF_POSITION, on ? here - offset : here);
  writeVec(r, ON_POSITION, on ? here : here + offset);
}

void movePlate(UserComponent& plate, double share) {
  const Table& r = *plate.extraData();
  Vec2 off = readVec(r, OFF_POSITION);
  if (Node* n = plate.node()) n->setPosition(off + (readVec(r, ON_POSITION) - off) * share);
}

bool pressedFromAbove(const Fixture& plate, ContactPoints points, bool logNormals) {
  Node* n = plate.node();
  Vec2 down = rotateVec2({0, 1}, n ? n->localToWorldRotation(0) : 0);
  if (logNormals) logInfo("selfWorldNormal.x: ", down.x, " y: ", down.y);
  for (const ContactPoint& p : points) {
    if (logNormals) logInfo("Contact normal.x: ", p.normal.x, " y: ", p.normal.y);
    // With down at (0, 1), a normal of (0, -1) gives -1 and counts as a press; a sideways (1, 0)
    // gives 0 and does not.
    if (p.normal.dot(down) < kPressAngle) return true;
  }
  return false;
}

}  // namespace quop
