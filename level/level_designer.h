// LevelDesigner: holder of the current level scene, through which the level runtime and the
// editor swap the level and add, remove and destroy nodes in it.
#pragma once

#include <memory>

namespace quop {

class Node;

namespace LevelDesigner {

// Makes `level` the director's current scene at the next scene change; the previous scene
// lives on until then.
void replaceLevel(std::unique_ptr<Node> level);
// Adds `object` as the last child of `parent` (the current scene when null); logs it. The
// node it gives back is the added one, null when there was no parent to take it.
Node* addObject(std::unique_ptr<Node> object, Node* parent);
// Detaches `object` from `parent` (the current scene when null) and hands it back; null
// when it is not a child of it.
std::unique_ptr<Node> removeObject(Node* object, Node* parent);
// Frees `object` with its subtree at the step's commit point, whether or not it is a child
// of `parent`: it leaves its real parent first, so that no parent keeps a freed child.
void destroyObject(Node* object, Node* parent);
// The director's root node: the current scene's tree root.
Node* getRoot();
Node* getCurrentLevel();

}  // namespace LevelDesigner
}  // namespace quop
