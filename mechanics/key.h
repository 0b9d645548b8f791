// The key: a special item hidden in some levels; taken at a touch of the hero (who shows his
// got-key reaction), it becomes one of the player's keys when the level is cleared.
#pragma once

namespace quop {

class UserComponent;

// An empty record; binds "onPreStart" and "onStart" (both run the start).
void initKeyComponent(UserComponent& comp);

// Registers the key's functions and their permanent ids. Calling it again changes nothing.
void setupKey();

}  // namespace quop
