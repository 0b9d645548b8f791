#include "level/level_designer.h"

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace quop::LevelDesigner {

void replaceLevel(std::unique_ptr<Node> level) {
  if (level) director().replaceScene(std::move(level));
}

Node* addObject(std::unique_ptr<Node> object, Node* parent) {
  if (!object) return nullptr;
  if (!parent) parent = getCurrentLevel();
  logInfo("LevelDesigner.addObject: ", object->describe());
  if (!parent) {
    logWarning("LevelDesigner.addObject: no level to add ", object->describe(), " to");
    return nullptr;
  }
  return parent->addChild(std::move(object));
}

std::unique_ptr<Node> removeObject(Node* object, Node* parent) {
  if (!parent) parent = getCurrentLevel();
  if (!object || !parent) return nullptr;
  return parent->removeChild(object);
}

void destroyObject(Node* object, Node* parent) {
  if (!object) return;
  if (!parent) parent = getCurrentLevel();
  if (parent && object->parent() == parent) {
    parent->removeChild(object);  // the returned owner frees the subtree
    return;
  }
  // Not a child of `parent`: it still leaves its real parent before it is freed.
  if (Node* real = object->parent()) {
    real->removeChild(object);
    return;
  }
  // A node without parent is either a scene (the director frees it) or owned by its caller.
  object->release();
}

Node* getRoot() { return director().currentScene(); }
Node* getCurrentLevel() { return director().currentScene(); }

}  // namespace quop::LevelDesigner
