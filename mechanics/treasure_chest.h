// The treasure chest: a special item holding one costume (`suitIndex`, an index of
// SUITDATA), shown while the player can still gain that costume; taken at a touch of the
// hero (who shows his got-chest reaction), the costume becomes his when the level is cleared.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The chest's costume.
namespace treasure_chest_fields {
inline constexpr Field<double> SUIT_INDEX{"suitIndex"};
}  // namespace treasure_chest_fields

// The record {suitIndex 0}; binds "onPreStart" and "onStart" (both run the start).
void initChestComponent(UserComponent& comp);
// The chest's costume, or -1 when `suitIndex` names no costume (a whole number 0 to 7).
int chestSuitIndex(const UserComponent& comp);

// Registers the chest's functions and their permanent ids. Calling it again changes nothing.
void setupTreasureChest();

}  // namespace quop
