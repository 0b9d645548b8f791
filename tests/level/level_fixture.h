// A fresh engine with a data tree of its own and the level runtime set up (the hero, the
// camera node with its follow camera), helpers that build small levels and store them as
// level files, and a record of the calls that reach the modules the runtime talks to (by name,
// or through the slots of its save-record port).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "actor/player/player.h"
#include "core/user_component_types.h"
#include "engine/gfx/camera.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "engine/scene/value.h"
#include "level/follow_camera.h"
#include "level/game_arbiter.h"
#include "level/level_setup.h"
#include "mechanics/mechanics_setup.h"
#include "mechanics/spawn_point.h"
#include "persist/pluto_persist.h"
#include "tests/engine/physics/physics_test_scene.h"
#include "tests/persist/persist_fixture.h"

namespace quop::testing {

// What the probes of stored levels write; functions live as long as the program, so the
// trace is one for all tests and cleared by each.
inline std::vector<std::string>& probeTrace() {
  static std::vector<std::string> trace;
  return trace;
}

class LevelTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    probeTrace().clear();
    setupLevel();
    setupMechanics();
    actor::player::setupPlayer();
    auto camera = Node::create("camera_node");
    camera->gameObject()->add<Camera>(1024, 768);
    installCameraSpring(*camera);
    cameraNode = director().setCameraNode(std::move(camera));
  }
  void TearDown() override {
    for (const auto& n : defined_) functions().define(n, nullptr);
    if (Node* s = director().currentScene()) clearContactCallbacks(*s);
    PersistTest::TearDown();
  }
  // A registered function that appends `label` (and its arguments) to calls.
  const Function* recorder(const std::string& label) { return answer("test." + label, {}, label); }
  // Puts a recorder under a name that the level runtime calls, answering `result`; the call
  // is logged as `label` (the name when empty) followed by its arguments.
  const Function* answer(const std::string& name, Value result = {}, std::string label = {}) {
    if (label.empty()) label = name;
    return define(name, [this, label, result](CallArgs args) -> Value {
      std::string line = label;
      for (const Value& a : args) line += " " + a.toString();
      calls.push_back(line);
      return result;
    });
  }
  // A stand-in for a slot of the save-record port (arbiter_records::port()): logs the call as
  // `label` followed by its arguments and answers `result`.
  template <class R = Value>
  auto logged(std::string label, R result = {}) {
    return [this, label, result](const auto&... args) {
      std::string line = label;
      ((line += " " + describe(args)), ...);
      calls.push_back(line);
      return result;
    };
  }
  static std::string describe(const GameArbiter::SpecialItem& item) {
    return "item " + std::to_string(item.category) + "/" + std::to_string(item.id);
  }
  template <class T>
  static std::string describe(const T& v) {
    return Value(v).toString();
  }
  // Defines a name for this test only: it is emptied again at the test's end.
  const Function* define(const std::string& name, NativeFn fn) {
    defined_.push_back(name);
    return functions().define(name, std::move(fn));
  }

  // --- Building levels.
  static Node* addChildAt(Node& parent, Vec2 pos, const std::string& name = {}) {
    Node* n = parent.addChild(Node::create(name));
    n->setPosition(pos);
    return n;
  }
  // A static box of w x h centred at `pos`.
  static Node* addGround(Node& parent, Vec2 pos, double w, double h) {
    Node* n = addChildAt(parent, pos, "ground");
    Body* b = n->gameObject()->add<Body>();
    b->setType(BodyType::Static);
    n->gameObject()->add<Fixture>(b)->setBox(w, h);
    return n;
  }
  static Node* addSpawnPoint(Node& parent, Vec2 pos, int direction = 1) {
    Node* n = addChildAt(parent, pos, "spawn");
    UserComponent* c = addUserComponent(*n->gameObject(), GAMEPLAY_SPAWNPOINT_TYPE);
    initSpawnPointComponent(*c);
    c->extraData()->set("direction", direction);
    return n;
  }
  static Node* addMarker(Node& parent, Vec2 pos, int type, const std::string& name = {}) {
    Node* n = addChildAt(parent, pos, name);
    addUserComponent(*n->gameObject(), type);
    return n;
  }
  // A component of `type` whose "onPreStart", "onStart" and "onEnd" write
  // "<label> <function>" with what they see (physics on or off, whether the hero exists,
  // whether their level is the current scene) into probeTrace(). Stored levels keep them.
  static Node* addProbe(Node& parent, const std::string& label,
                        int type = GAMEPLAY_HITTRIGGER_TYPE) {
    Node* n = addChildAt(parent, {0, 0}, label);
    UserComponent* c = addUserComponent(*n->gameObject(), type);
    c->extraData()->set("label", label);
    for (const char* fn : {"onPreStart", "onStart", "onEnd"}) c->setFunction(fn, probeFunction(fn));
    return n;
  }
  static const Function* probeFunction(const std::string& fn) {
    static std::map<std::string, const Function*> made;
    static int64_t nextId = 98000001;
    auto it = made.find(fn);
    if (it != made.end()) return it->second;
    const Function* f = functions().define("test.probe." + fn, [fn](CallArgs args) -> Value {
      auto* comp = arg(args, 0).asComponentOf<UserComponent>();
      if (!comp) return {};
      Node* scene = director().currentScene();
      Node* root = comp->node() ? comp->node()->root() : nullptr;
      std::string line = comp->extraData()->getText("label") + " " + fn;
      line += physicsWorld().enabled() ? " physics" : " still";
      line += GameArbiter::getPlayer() ? " hero" : " no-hero";
      line += root == scene ? " current" : " not-current";
      probeTrace().push_back(line);
      return {};
    });
    PlutoPersist::declarePermanent(Value(f), nextId++);
    made[fn] = f;
    return f;
  }
  // Stores the tree as "data/level/<name>" of the test's data tree.
  void saveLevel(Node& root, const std::string& name) {
    auto path = this->root() / "data/level" / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(PlutoPersist::save({}, Value(&root), path.string()));
  }
  // Runs steps until the level scene (not the transition) is current, at most `limit`.
  void stepsUntilLevel(int limit = 5) {
    for (int i = 0; i < limit; ++i) {
      Node* s = director().currentScene();
      if (s && s->name() != "level transition" && !director().sceneChangePending()) return;
      steps(1);
    }
  }

  Node* cameraNode = nullptr;
  std::vector<std::string> calls;

 private:
  std::vector<std::string> defined_;
};

}  // namespace quop::testing
