// A small physics level for actor tests: a current scene with static and dynamic boxes, the
// in-level sound tags the actors play, recorders for the functions that level objects define
// by name, and a small test actor on the actor package's pawn and controller.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actor/actor_component.h"
#include "actor/actor_package.h"
#include "actor/controller.h"
#include "actor/pawn.h"
#include "core/user_component_types.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/game_object.h"
#include "engine/node.h"
#include "engine/physics_body.h"
#include "engine/physics_fixture.h"
#include "engine/transform.h"
#include "engine/user_component.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sound_files.h"

namespace quop::actor::testing {

// Defines registry functions that record their calls (name and arguments); the names are
// emptied again when the recorder goes, so that no later test reaches this one's state.
class CallRecorder {
 public:
  struct Call {
    std::string name;
    std::vector<Value> args;
  };
  ~CallRecorder() {
    for (const auto& n : names_) functions().define(n, nullptr);
  }
  // Records calls of `name` and answers `result`.
  void record(const std::string& name, Value result = {}) {
    names_.push_back(name);
    auto calls = calls_;
    functions().define(name, [calls, name, result](CallArgs args) {
      calls->push_back({name, std::vector<Value>(args.begin(), args.end())});
      return result;
    });
  }
  // Defines `name` with a body of the test's own (emptied at the end as well).
  void define(const std::string& name, NativeFn fn) {
    names_.push_back(name);
    functions().define(name, std::move(fn));
  }
  const std::vector<Call>& calls() const { return *calls_; }
  std::vector<Call> callsOf(const std::string& name) const {
    std::vector<Call> out;
    for (const auto& c : *calls_)
      if (c.name == name) out.push_back(c);
    return out;
  }
  void clear() { calls_->clear(); }

 private:
  std::shared_ptr<std::vector<Call>> calls_ = std::make_shared<std::vector<Call>>();
  std::vector<std::string> names_;
};

class ActorWorldTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    actor::setupActor();
    auto s = Node::create("level");
    scene = s.get();
    director().replaceScene(std::move(s));
    director().applySceneChanges();
  }

  // Freeing the scene ends its contacts, which would reach actors of a finished test.
  void TearDown() override {
    if (Node* s = director().currentScene()) clearCallbacks(*s);
    EngineTest::TearDown();
  }
  static void clearCallbacks(Node& n) {
    if (GameObject* go = n.gameObject())
      for (const auto& c : go->components())
        if (c->type() == Fixture::TYPE) {
          auto* f = static_cast<Fixture*>(c.get());
          f->setBeginContact({});
          f->setEndContact({});
          f->setPreSolve({});
        }
    for (const auto& child : n.children()) clearCallbacks(*child);
  }

  // A box of w x h centred at `pos`, static unless said otherwise.
  Node* addBox(Vec2 pos, double w, double h, BodyType type = BodyType::Static,
               int collisionId = 0, Node* parent = nullptr) {
    Node* n = (parent ? parent : scene)->addChild(Node::create());
    n->setPosition(pos);
    auto* body = n->gameObject()->add<Body>();
    body->setType(type);
    auto* f = n->gameObject()->add<Fixture>(body);
    f->setBox(w, h);
    f->setCollisionId(collisionId);
    return n;
  }
  static Fixture* fixtureOf(Node* n) { return n->gameObject()->get<Fixture>(); }

  // Loads the sound tags as the in-level sound set does (each a short tone).
  void loadSounds(std::initializer_list<const char*> tags) {
    for (const char* tag : tags)
      audio().loadEffect(tag, writeToneWav(documents(), std::string(tag) + ".wav", 0.05));
  }
  // The tags played so far, in order.
  static std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const auto& r : audio().records(AudioRecord::Kind::PlayEffect)) out.push_back(r.name);
    return out;
  }

  Node* scene = nullptr;
};

}  // namespace quop::actor::testing
