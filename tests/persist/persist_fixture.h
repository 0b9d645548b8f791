// A fresh engine with a data tree of its own and the persistence set up, with helpers that
// build small levels and pass them through images.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "persist/pluto_persist.h"
#include "tests/engine/gfx/data_fixture.h"

namespace quop {

// A file's bytes; empty when it cannot be read.
inline std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PersistTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    setupPersist();
  }

  // A child with a game object and a transform at `pos`.
  static Node* addNode(Node& parent, Vec2 pos = {}) {
    Node* n = parent.addChild(Node::create());
    n->setPosition(pos);
    return n;
  }
  static UserComponent* addUser(Node& n, int type) {
    return addUserComponent(*n.gameObject(), type);
  }
  template <class T>
  static T* first(const Node& n) {
    return n.gameObject() ? n.gameObject()->get<T>() : nullptr;
  }
  static UserComponent* userOf(const Node& n, int type) {
    return static_cast<UserComponent*>(n.gameObject()->find(type));
  }

  // Saves and loads through a buffer; fails the test when either fails.
  static std::unique_ptr<Node> roundTrip(Node& root) {
    auto bytes = PlutoPersist::saveToBuffer({}, &root);
    EXPECT_TRUE(bytes.has_value());
    if (!bytes) return nullptr;
    LoadedImage loaded = PlutoPersist::loadFromBuffer({}, *bytes);
    EXPECT_TRUE(loaded) << loaded.error;
    return std::move(loaded.node);
  }

  // A path in this test's documents folder.
  std::string docPath(const std::string& name) { return (documents() / name).string(); }
};

}  // namespace quop
