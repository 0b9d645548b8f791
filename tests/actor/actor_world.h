// A small physics level for actor tests: a current scene with static and dynamic boxes, the
// in-level sound tags the actors play, and recorders for the functions that level objects
// define by name and for the typed slots of ports.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actor/actor_component.h"
#include "actor/actor_package.h"
#include "actor/controller.h"
#include "actor/pawn.h"
#include "core/audio_manager.h"
#include "core/user_component_types.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "hud/level_entrance.h"
#include "tests/engine/physics/physics_test_scene.h"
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
  // A stand-in for a typed slot of a port: records each call under `label` with its
  // arguments as values, and answers `result`.
  template <class R = Value>
  auto slot(const std::string& label, R result = {}) {
    auto calls = calls_;
    return [calls, label, result](const auto&... args) {
      calls->push_back({label, {asValue(args)...}});
      return result;
    };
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
  template <class T>
  static Value asValue(const T& v) {
    return Value(v);
  }
  template <class T>
  static Value asValue(const std::optional<T>& v) {
    return v ? Value(*v) : Value();
  }

  std::shared_ptr<std::vector<Call>> calls_ = std::make_shared<std::vector<Call>>();
  std::vector<std::string> names_;
};

class ActorWorldTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    actor::setupActor();
  }

  // A box of w x h centred at `pos`, static unless said otherwise, with a collision id.
  Node* addBlock(Vec2 pos, double w, double h, BodyType type = BodyType::Static,
                 int collisionId = 0) {
    Node* n = addBox(pos, w, h, type);
    fixture(n)->setCollisionId(collisionId);
    return n;
  }

  // The in-level sound set as the game loads it for every level, from the built data tree:
  // a tag the actors play that the game does not load stays silent here too.
  void loadLevelSounds() {
    const char* build = std::getenv("QUOP_BUILD_DIR");
    auto data = (build ? std::filesystem::path(build) : std::filesystem::current_path()) / "data";
    ASSERT_TRUE(mountDataFolder(data)) << "no data tree at " << data;
    loadGameSoundAssets();
  }
  // Loads tags of the test's own, each a short tone.
  void loadSounds(std::initializer_list<const char*> tags) {
    for (const char* tag : tags)
      AudioManager::load(writeToneWav(documents(), std::string(tag) + ".wav", 0.05), tag);
  }
  // Steps until the pawn of the actor on `actor` is in `state`, at most `limit` steps; the
  // steps taken, -1 if it never is.
  int stepsUntilState(const Node& actor, std::string_view state, int limit) {
    auto current = [&] { return getPawn(*actor.gameObject())->getState().asText(); };
    for (int i = 0; i < limit; ++i) {
      if (current() == state) return i;
      steps(1);
    }
    return current() == state ? limit : -1;
  }

  // The tags played so far, in order.
  static std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const auto& r : audio().records(AudioRecord::Kind::PlayEffect)) out.push_back(r.name);
    return out;
  }
};

}  // namespace quop::actor::testing
