// Actors in a level saved while it plays and loaded again, as the editor's test play and its
// undo do: the hero and the red apple come back in the states they were in and go on from
// there as if nothing had happened; every function they hold is named by a fixed id.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "actor/actor_fields.h"
#include "actor/actor_record.h"
#include "core/constants.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"
#include "tests/actor/redapple_world.h"

namespace quop::actor::testing {
namespace {

constexpr double kFloor = 550;

// What one run of the level showed: each actor's states in the order it went through them,
// with the step it entered each, and where it ended.
struct Playthrough {
  std::vector<std::pair<std::string, int>> heroStates, appleStates;
  Vec2 heroAt, appleAt;
  int heroFacing = 0, appleFacing = 0;
};

class SavedInPlayTest : public RedAppleTest {
 protected:
  // The level: a long floor, a wall at each end; the hero walking left and jumping, the red
  // apple patrolling to the right. The scene is saved and loaded in its place after
  // `saveAfter` steps of play.
  Playthrough play(std::optional<int> saveAfter) {
    for (size_t i = scene->childCount(); i-- > 0;) {
      clearCallbacks(*scene->child(i));
      scene->removeChild(scene->child(i));
    }
    addGround(0, 3000, kFloor);
    addBlock({180, 450}, 40, 200);
    addBlock({2620, 450}, 40, 200);
    walkingHero(1200, kFloor, -1);
    walkingApple(2450, kFloor, 1);
    steps(5);
    tap();
    Playthrough run;
    auto note = [](auto& list, const std::string& s, int step) {
      if (list.empty() || list.back().first != s) list.emplace_back(s, step);
    };
    for (int step = 0; step < 420; ++step) {
      if (step == 20) release();  // a high jump
      if (saveAfter && step == *saveAfter) saveAndLoadTheScene();
      if (::testing::Test::HasFatalFailure()) return run;
      steps(1);
      note(run.heroStates, heroState(), step);
      note(run.appleStates, appleState(), step);
    }
    run.heroAt = at();
    run.appleAt = applePos();
    run.heroFacing = pawn().getWalkingDirection();
    run.appleFacing = appleFacing();
    return run;
  }

  void saveAndLoadTheScene() {
    const std::string heroWas = heroState(), appleWas = appleState();
    const Vec2 heroSpeed = readVec(record(), VELOCITY);
    auto image = PlutoPersist::saveToBuffer({}, scene);
    ASSERT_TRUE(image) << "the level in play is stored";
    LoadedImage loaded = PlutoPersist::loadFromBuffer({}, *image);
    ASSERT_TRUE(loaded) << loaded.error;
    clearCallbacks(*scene);
    scene = loaded.node.get();
    director().replaceScene(std::move(loaded.node));
    director().applySceneChanges();
    hero = apple = nullptr;
    for (size_t i = 0; i < scene->childCount(); ++i) {
      Node* n = scene->child(i);
      if (heroComponent(*n->gameObject())) hero = n;
      if (n->gameObject()->find(GAMEPLAY_REDAPPLE_TYPE)) apple = n;
    }
    ASSERT_TRUE(hero && apple) << "both actors are in the loaded level";
    comp = heroComponent(*hero->gameObject());
    appleComp = static_cast<UserComponent*>(apple->gameObject()->find(GAMEPLAY_REDAPPLE_TYPE));
    EXPECT_EQ(heroState(), heroWas);
    EXPECT_EQ(appleState(), appleWas);
    EXPECT_EQ(readVec(record(), VELOCITY), heroSpeed);
  }
};

TEST_F(SavedInPlayTest, ALevelSavedInPlayGoesOnAsItWasAfterTheLoad) {
  const Playthrough straight = play(std::nullopt);
  // The run passes through the states worth checking: a jump, a landing, a turn.
  ASSERT_GE(straight.heroStates.size(), 3u);
  EXPECT_EQ(straight.heroStates[0].first, "air");
  ASSERT_EQ(straight.appleFacing, -1) << "the apple turned at its wall";

  for (int saveAfter : {6, 150, 300}) {
    SCOPED_TRACE("saved after " + std::to_string(saveAfter) + " steps");
    const Playthrough loaded = play(saveAfter);
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [mine, theirs] : {std::pair{&loaded.heroStates, &straight.heroStates},
                                       std::pair{&loaded.appleStates, &straight.appleStates}}) {
      ASSERT_EQ(mine->size(), theirs->size());
      for (size_t i = 0; i < mine->size(); ++i) {
        EXPECT_EQ((*mine)[i].first, (*theirs)[i].first);
        EXPECT_NEAR((*mine)[i].second, (*theirs)[i].second, 2) << (*mine)[i].first;
      }
    }
    EXPECT_NEAR(loaded.heroAt.x, straight.heroAt.x, 3);
    EXPECT_NEAR(loaded.heroAt.y, straight.heroAt.y, 3);
    EXPECT_NEAR(loaded.appleAt.x, straight.appleAt.x, 3);
    EXPECT_NEAR(loaded.appleAt.y, straight.appleAt.y, 3);
    EXPECT_EQ(loaded.heroFacing, straight.heroFacing);
    EXPECT_EQ(loaded.appleFacing, straight.appleFacing);
  }
}

// Every function a started actor holds (its component's and its machine's hooks) has a
// permanent id, and the ids of the two kinds never meet.
TEST_F(SavedInPlayTest, EveryFunctionAStartedActorHoldsHasAFixedId) {
  addGround(0, 3000, kFloor);
  walkingHero(1200, kFloor);
  walkingApple(2400, kFloor);
  const Permanents& table = PlutoPersist::permanents();
  std::set<int64_t> ids;
  auto check = [&](const Function* f, int type, const char* who) {
    ASSERT_NE(f, nullptr);
    std::optional<int64_t> id = table.idOf(Value(f));
    ASSERT_TRUE(id) << who << " " << f->name << " has no permanent id";
    EXPECT_EQ(*id / USERTYPE_ID_INTERVAL, type) << f->name;
    ids.insert(*id);
  };
  for (auto [node, type, who] : {std::tuple{hero, GAMEPLAY_PLAYER_TYPE, "hero"},
                                 std::tuple{apple, GAMEPLAY_REDAPPLE_TYPE, "red apple"}}) {
    const UserComponent& c = *static_cast<UserComponent*>(node->gameObject()->find(type));
    for (const auto& [name, fn] : c.functions()) check(fn, type, who);
    check(c.updateFunction(), type, who);
    const auto machine = MACHINE.get(*c.extraData()).asInstanceOf<FSM>();
    ASSERT_TRUE(machine);
    Table fields;
    machine->saveFields(fields);
    for (const auto& [from, row] : fields.getTable("transTbl")->entries())
      for (const auto& [to, hooks] : row.asTable()->entries())
        for (const char* list : {"beginCallbacks", "endCallbacks"})
          if (TablePtr l = hooks.asTable()->getTable(list))
            for (const Value& f : l->listValues()) check(f.asFunction(), type, who);
  }
  EXPECT_GE(ids.size(), std::size(HERO_PERMANENT_FUNCTIONS) + std::size(REDAPPLE_PERMANENT_HOOKS));
}

}  // namespace
}  // namespace quop::actor::testing
