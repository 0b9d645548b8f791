// The spawn point: where the hero enters a level and which way he faces. During the camera
// tour it stands there as the hero's figure in his costume; when play begins it hides.
#pragma once

namespace quop {

class Node;
class UserComponent;

// The record {direction = 1} and the two bound functions ("onPreStart", "onStart").
void initSpawnPointComponent(UserComponent& comp);
// Shows the costume's walking figure, paused, mirrored for a negative direction.
void spawnPointPreStart(UserComponent& comp);
// Hides the figure for the rest of the level.
void spawnPointStart(UserComponent& comp);
// The facing a spawn point's record gives the hero: -1 for a negative direction, else 1.
int spawnPointDirection(const UserComponent& comp);

// Registers the spawn point's functions and their permanent ids. Calling it again changes
// nothing.
void setupSpawnPoint();

}  // namespace quop
