// Small levels for the level objects' tests: the built data tree mounted (art, pop
// animations, clock frames), the hero and the level runtime set up, the in-level sounds
// loaded, the names the objects call recorded, and builders for each kind of object. A level
// goes through a level file written by PlutoPersist before it is played, as the game plays it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actor/actor_interface.h"
#include "actor/player/player.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/input_router.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/data_files.h"
#include "engine/scene/event.h"
#include "level/arbiter_records.h"
#include "level/arbiter_state.h"
#include "level/game_arbiter.h"
#include "mechanics/level_object.h"
#include "mechanics/mechanics_setup.h"
#include "persist/pluto_persist.h"
#include "tests/actor/actor_world.h"

namespace quop::testing {

using actor::testing::CallRecorder;

inline std::filesystem::path builtDataTree() {
  const char* b = std::getenv("QUOP_BUILD_DIR");
  return (b ? std::filesystem::path(b) : std::filesystem::current_path()) / "data";
}

class MechanicsTest : public actor::testing::ActorWorldTest {
 protected:
  void SetUp() override {
    ActorWorldTest::SetUp();
    ASSERT_TRUE(mountDataFolder(builtDataTree())) << "no data tree at " << builtDataTree();
    actor::player::setupPlayer();
    setupGameArbiter();
    setupMechanics();
    GameArbiter::resetGameEpisodeLevelIndex();
    loadSounds({"ITEM_star_1", "ITEM_getcoin_1", "ITEM_getcoin_2", "ITEM_getcoin_3",
                "ITEM_getcoin_4", "ITEM_getcoin_5", "ITEM_getcoin_6", "ITEM_getcoin_7",
                "ITEM_getcoin_8", "MECNIC_big_coin", "HERO_goal_1", "MECNIC_GOAL_2"});
  }

  // --- Objects. Each stands at `at` under `parent` (the scene by default), with a static
  // sensor box, a sprite and a bitmap source showing `art`.
  Node* addObject(Vec2 at, const char* art, double size = 40, Node* parent = nullptr) {
    Node* n = addBox(at, size, size, BodyType::Static, parent);
    fixture(n)->setSensor(true);
    GameObject& go = *n->gameObject();
    go.add<Sprite>();
    go.add<BitmapSource>()->load(art);
    return n;
  }
  static UserComponent* add(Node* n, int type, void (*init)(UserComponent&)) {
    UserComponent* comp = addUserComponent(*n->gameObject(), type);
    init(*comp);
    return comp;
  }
  static UserComponent* comp(Node* n, int type) {
    return userComponentOf(n ? n->gameObject() : nullptr, type);
  }
  // Between the cases of a table: a new empty level as the current scene, or the same one
  // emptied (its objects freed at the next step).
  void freshLevel() {
    clearCallbacks(*scene);
    auto fresh = Node::create("level");
    scene = fresh.get();
    director().replaceScene(std::move(fresh));
    director().applySceneChanges();
  }
  void emptyLevel() {
    clearCallbacks(*scene);
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    steps(1);
  }
  // Broken level data: a kind on a node that has nothing but its transform, through the
  // life-cycle functions named; how often it logged `message`.
  size_t errorsOfBareObject(int type, void (*init)(UserComponent&),
                            std::initializer_list<const char*> lifeCycle,
                            std::string_view message) {
    LogCapture log;
    UserComponent* c = add(scene->addChild(Node::create("bare")), type, init);
    for (const char* name : lifeCycle) c->call(name);
    return log.count(message);
  }
  static void addPopAnimation(Node* n) { n->gameObject()->add<KeyframeAnimation>(); }
  // Ground from x0 to x1 whose top is at `top`.
  Node* addGround(double x0, double x1, double top) {
    return addBlock({(x0 + x1) / 2, top + 50}, x1 - x0, 100);
  }

  // --- Levels through files: the scene is written to a level file, and a level file is
  // read back and made the current scene, as the level runtime loads a level.
  bool writeLevel(const std::string& file = "level.dat") {
    clearCallbacks(*scene);
    return PlutoPersist::save({}, Value(scene), (documents() / file).string());
  }
  std::unique_ptr<Node> readLevel(const std::string& file = "level.dat") {
    LoadedImage loaded = PlutoPersist::load({}, (documents() / file).string());
    EXPECT_TRUE(loaded) << loaded.error;
    return std::move(loaded.node);
  }
  Node* playLevelFile(const std::string& file = "level.dat") {
    std::unique_ptr<Node> loaded = readLevel(file);
    if (!loaded) return nullptr;
    Node* level = loaded.get();
    director().replaceScene(std::move(loaded));
    director().applySceneChanges();
    scene = level;
    return level;
  }
  Node* playFromFile(const std::string& file = "level.dat") {
    EXPECT_TRUE(writeLevel(file));
    return playLevelFile(file);
  }
  // The hero at `at` facing right, then "onPreStart" and "onStart" over the level, as the
  // level runtime starts play.
  Node* startPlay(Vec2 at) {
    hero = create_player(scene, at.x, at.y, 1, false);
    visit(*scene, "onPreStart");
    visit(*scene, "onStart");
    return hero;
  }
  // The one button as a player works it, through the input router during play: the level
  // runtime hands it to the hero made by startPlay.
  void press() { route(EventType::KeyDown); }
  void letGo() { route(EventType::KeyUp); }
  void route(EventType type) {
    arbiter::state().tryoutPlayer = Handle<Node>(hero);
    setGameState(GS_GAMING);
    Event e;
    e.type = type;
    commandModeProcessEvent(e);
  }
  std::string heroState() const {
    auto pawn = get_pawn(hero->gameObject());
    return pawn ? pawn->getState().asText() : std::string();
  }
  // Steps until `done` holds, at most `limit` steps; the steps taken, or -1.
  template <class F>
  int stepsUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      steps(1);
    }
    return done() ? limit : -1;
  }
  // Fixed steps until more than `seconds` have passed, summed step by step as the level
  // objects sum their timers.
  static int stepsToPass(double seconds) {
    double t = 0;
    int n = 0;
    while (!(t > seconds)) {
      t += FIXED_UPDATE_INTERVAL;
      ++n;
    }
    return n;
  }
  // Every node of the current scene with a component of `type`, in tree order.
  static std::vector<Node*> nodesWith(int type) {
    std::vector<Handle<Node>> found;
    if (Node* s = director().currentScene()) getNodeWithSpecificTypeRecursively(found, *s, type);
    std::vector<Node*> out;
    for (const auto& h : found) out.push_back(h.get());
    return out;
  }
  static size_t countOf(const std::vector<std::string>& list, const std::string& what) {
    return static_cast<size_t>(std::count(list.begin(), list.end(), what));
  }

  // A save record that remembers which special items each level was cleared with, as the
  // player's save record does, and what it was asked.
  void keepSpecialItemsRecord() {
    arbiter_records::Port& records = arbiter_records::port();
    records.updateSpecialItemIngame = [this](int episode, int level,
                                             const GameArbiter::SpecialItem& item) {
      clearedWith.push_back({episode, level, static_cast<double>(item.category),
                             static_cast<double>(item.id), static_cast<double>(item.type),
                             item.description});
    };
    records.canSpecialItemAppear = [this](int episode, int level, int category,
                                          std::optional<int> id) {
      asked.push_back({episode, level, static_cast<double>(category), id ? Value(*id) : Value()});
      if (id && ownedSuits.count(*id)) return false;
      for (const SpecialItem& i : clearedWith)
        if (i.episode == episode && i.level == level && i.category == category) return false;
      return true;
    };
  }
  struct SpecialItem {
    int64_t episode, level;
    double category, id, type;
    std::string description;
  };
  struct Question {
    int64_t episode, level;
    double category;
    Value itemId;
  };
  std::vector<SpecialItem> clearedWith;
  std::vector<Question> asked;
  std::set<int64_t> ownedSuits;

  // The in-level interface listens to the clear: the clear is booked.
  void listenToTheClear() {
    calls.record("test.levelClear");
    GameArbiter::registerLevelClearEvent(functions().find("test.levelClear"));
  }
  size_t clears() const { return calls.callsOf("test.levelClear").size(); }
  // What a load of the next level forgets: this level's stars, coins and items.
  static void forgetTakenThings() {
    arbiter::state().starCount = 0;
    arbiter::state().coinCount = 0;
    arbiter::state().ingameItemList.clear();
  }

  CallRecorder calls;
  Node* hero = nullptr;
};

}  // namespace quop::testing
