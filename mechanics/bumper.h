// The bumper: a spring that throws a pawn coming down on its top face back up, a fifth
// faster than it came, with its spring animation and sound. Ten quick bounces of the hero
// earn an achievement.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The hero's quick bounces in a row.
namespace bumper_fields {
inline constexpr Field<int> BUMP_COUNT{"bumpCount"};
}  // namespace bumper_fields

// An empty record; binds "onStart" (the bumper stays armed for the rest of the level).
void initBumperComponent(UserComponent& comp);

// Registers the bumper's functions under their permanent ids. Calling it again changes
// nothing.
void setupBumper();

}  // namespace quop
