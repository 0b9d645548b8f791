// The flip-marker stick: a component on a turn-around wall whose sprite-sheet animation
// stands still until something touches the wall, and plays from then on.
#pragma once

namespace quop {

class Node;
class UserComponent;

// An empty record; binds "onStart" and "onPreStart".
void initFlipMakerStickComponent(UserComponent& comp);
// Gives a stick, initialised, to every node under `root` (itself included) that has a
// fixture with the turn-around wall's collision id and a bitmap source but no stick.
void repairFlipMarkerStick(Node& root);

// Registers the stick's functions and their permanent ids. Calling it again changes nothing.
void setupFlipMarkerStick();

}  // namespace quop
