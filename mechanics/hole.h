// The hole: a deadly region. A pawn whose fixture leaves it dies crushed (the hero's front
// sensor alone does not count).
#pragma once

namespace quop {

class UserComponent;

// An empty record; binds "onStart" (arms it) and "onEnd" (disarms it).
void initHoleComponent(UserComponent& comp);

// Registers the hole's functions under their permanent ids. Calling it again changes
// nothing.
void setupHole();

}  // namespace quop
