/*
 * Keeps the count of an enemy's stars in a record of its own and hangs the stars' nodes on the
 * enemy's node. takeStar raises the count, which then picks the star's place, so the count must
 * survive saving and loading for later stars to get the right one.
 */
#include "actor/enemy/enemy_pawn.h"

#include <array>

#include "actor/actor_fields.h"
#include "actor/enemy/enemy_fields.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"

namespace quop::actor::enemy {
namespace {

struct StarPlace {
  Vec2 position;
  int zOrder;
};
// Where the first, second and third star hang on the enemy.
constexpr std::array<StarPlace, 3> kStarPlaces = {{{{0, 0}, 10}, {{10, -5}, 20}, {{20, 5}, 30}}};

}  // namespace

const ClassInfo& EnemyPawn::classInfoStatic() {
  static const ClassInfo& info =
      registeredClass<EnemyPawn>(CLASS_ID, "EnemyPawn", &Pawn::classInfoStatic());
  return info;
}

EnemyPawn::EnemyPawn(UserComponent& comp) : Pawn(comp) { STAR_COUNT.set(*own_, 0); }

int EnemyPawn::starCount() const { return static_cast<int>(STAR_COUNT.get(*own_, 0)); }

void EnemyPawn::takeStar(UserComponent& starComponent) {
  Pawn::takeStar(starComponent);
  // Counted before the node tests below, so a star that cannot be hung still uses up a place.
  int count = starCount() + 1;
  STAR_COUNT.set(*own_, count);
  Node* star = starComponent.node();
  Node* self = node();
  if (!star || !self || star == self) return;
  if (!star->reparent(self)) {
    logWarning("EnemyPawn: star ", star->describe(), " has no parent; it is not taken along");
    return;
  }
  // Count 1 takes entry 0, at (0, 0) with z order 10. A fourth star is hung too, but gets no
  // position or z order here.
  if (count <= static_cast<int>(kStarPlaces.size())) {
    const StarPlace& place = kStarPlaces[count - 1];
    star->setPosition(place.position);
    star->setZOrder(place.zOrder);
  }
}

void EnemyPawn::saveFields(Table& out) const { OWN_RECORD.set(out, own_); }

void EnemyPawn::loadFields(const Table& in) {
  TablePtr stored = OWN_RECORD.get(in);
  own_ = stored ? stored : Table::make();
}

void EnemyPawn::clearFields() {
  own_ = Table::make();
  Pawn::clearFields();
}

}  // namespace quop::actor::enemy
