// The fragile board: a platform that breaks shortly after it is pressed (a pawn landing on
// it or hanging from it, or any loose body touching it). It cracks with a sound and its
// animation, its body goes a moment later so that whoever stands on it falls, and its node
// goes when the crack has played.
#pragma once

namespace quop {

class UserComponent;

// The record {crashTime 0.6 (a typed number of step 0.1), elapsedTime 0, started false};
// binds "onStart" and "onUpdate".
void initFragileBoardComponent(UserComponent& comp);

// Registers the board's functions under their permanent ids. Calling it again changes
// nothing.
void setupFragileBoard();

}  // namespace quop
