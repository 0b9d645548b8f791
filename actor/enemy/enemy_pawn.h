// The enemy's body: the pawn base, plus the stars it takes, which it carries as child nodes
// of its own node until a death drops them.
#pragma once

#include <cstdint>

#include "actor/pawn.h"

namespace quop::actor::enemy {

class EnemyPawn : public Pawn {
 public:
  static constexpr int64_t CLASS_ID = 989;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  EnemyPawn() = default;
  explicit EnemyPawn(UserComponent& comp);

  // Hangs the star's node on the enemy's node; the first three sit side by side, each
  // drawn above the one before.
  void takeStar(UserComponent& starComponent) override;
  // Stars taken so far; never decreased, not even when they are dropped.
  int starCount() const;

  // The pawn's own record, `starCount`, stored as the field "extra_data".
  void saveFields(Table& out) const override;
  void loadFields(const Table& in) override;
  void clearFields() override;
  void forEachHeld(const std::function<void(const Value&)>& fn) const override { fn(own_); }

 private:
  TablePtr own_ = Table::make();
};

}  // namespace quop::actor::enemy
