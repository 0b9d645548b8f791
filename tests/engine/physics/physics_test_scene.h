// A current scene to put physics objects in, for the physics tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "tests/support/engine_fixture.h"

namespace quop {

// Clears the contact callbacks of every fixture in the tree: freeing a scene ends its
// contacts, which calls the callbacks, and a test's refer to its locals.
inline void clearContactCallbacks(Node& n) {
  if (GameObject* go = n.gameObject())
    for (const auto& c : go->components())
      if (c->type() == Fixture::TYPE) {
        auto* f = static_cast<Fixture*>(c.get());
        f->setBeginContact({});
        f->setEndContact({});
        f->setPreSolve({});
      }
  for (const auto& child : n.children()) clearContactCallbacks(*child);
}

class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto s = Node::create("level");
    scene = s.get();
    director().replaceScene(std::move(s));
    director().applySceneChanges();
  }

  // Freeing the scene ends its contacts, which calls the callbacks: those of a test
  // refer to its locals, gone by now.
  void TearDown() override {
    if (Node* s = director().currentScene()) clearCallbacks(*s);
    EngineTest::TearDown();
  }
  static void clearCallbacks(Node& n) { clearContactCallbacks(n); }

  // A node at `pos` under `parent` (the scene by default) with a body of `type`.
  Node* addBody(Vec2 pos, BodyType type, Node* parent = nullptr) {
    Node* n = (parent ? parent : scene)->addChild(Node::create());
    n->setPosition(pos);
    n->gameObject()->add<Body>()->setType(type);
    return n;
  }
  // The same with a box fixture of w x h centred on the node.
  Node* addBox(Vec2 pos, double w, double h, BodyType type, Node* parent = nullptr) {
    Node* n = addBody(pos, type, parent);
    n->gameObject()->add<Fixture>(body(n))->setBox(w, h);
    return n;
  }
  Node* addCircle(Vec2 pos, double r, BodyType type, Node* parent = nullptr) {
    Node* n = addBody(pos, type, parent);
    n->gameObject()->add<Fixture>(body(n))->setCircle(r);
    return n;
  }

  static Body* body(Node* n) { return n->gameObject()->get<Body>(); }
  static Fixture* fixture(Node* n) { return n->gameObject()->get<Fixture>(); }

  Node* scene = nullptr;
};

}  // namespace quop
