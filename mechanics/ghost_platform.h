// The ghost platform: a responder that turns solid ("onTriggerOn": its body and everything
// below it on, "_unlocked" art) or back into a ghost ("onTriggerOff": bodies and children
// off, "_locked" art, its own node still shown), passing the call on to its children.
#pragma once

namespace quop {

class Node;
class UserComponent;

// The record {triggered false} (the designer's start state: set starts it solid), and
// "onPreStart", "onStart", "onTriggerOn" and "onTriggerOff".
void initTriggerGhostPlatformComponent(UserComponent& comp);
// Enables or disables every node below `root`, depth first, with its body.
void enableDescendent(Node& root, bool on);

// Registers the ghost platform's functions by name and under their permanent ids. Calling
// it again changes nothing.
void setupGhostPlatform();

}  // namespace quop
