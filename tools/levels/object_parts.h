// What the object makers share: the editor's two kinds of object node, and the body,
// fixture and component that most objects carry.
#pragma once

#include <memory>
#include <string>

#include "engine/base/geometry.h"

namespace quop {
class Fixture;
class Node;
class UserComponent;
}  // namespace quop

namespace quop::levels::parts {

// An empty object or a picture tile ("data/gfx/<art>") at `at`, as the editor makes them.
std::unique_ptr<Node> emptyAt(Vec2 at, const std::string& name);
std::unique_ptr<Node> tileAt(const char* art, Vec2 at, const std::string& name);
// A picture tile as a child of `parent`, at `at` in its space, stretched by `scale`.
Node* addTile(Node& parent, const char* art, Vec2 at, Vec2 scale = {1, 1});
// A static box of w x h centred on the node.
Fixture& addStaticBox(Node& n, double w, double h, bool sensor = false, int collisionId = 0);
// A level-object component of `type`, set up by its init function.
UserComponent& addComponent(Node& n, int type, void (*init)(UserComponent&));

}  // namespace quop::levels::parts
