// The hole: a pawn that falls through it dies; which fixtures count when they leave it; a
// disarmed hole; its ids through a level file and its error without a fixture.
#include "mechanics/hole.h"

#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

class HoleTest : public MechanicsTest {
 protected:
  Node* addHole(Vec2 at, double w, double h) {
    Node* n = addObject(at, "data/gfx/hole.yaml", 10);
    fixture(n)->setBox(w, h);
    add(n, GAMEPLAY_HOLE_TYPE, initHoleComponent);
    return n;
  }
};

TEST_F(HoleTest, TheHeroFallingThroughAHoleDies) {
  // The ground ends in a drop; the hole lies across the drop below the ground's top.
  addGround(0, 700, 550);
  addHole({900, 750}, 400, 100);
  ASSERT_NE(playFromFile(), nullptr);
  startPlay({400, 500});
  ASSERT_GT(stepsUntil([&] { return heroState() == "dead"; }, 300), 0)
      << heroState() << " " << hero->position().x << "," << hero->position().y;
  EXPECT_GT(hero->position().y, 760) << "out through its bottom";
  EXPECT_GT(hero->position().x, 700);
  EXPECT_LT(hero->position().x, 1100);
}

TEST_F(HoleTest, EveryPawnFixtureButTheFrontSensorKillsAsItLeaves) {
  struct Case {
    const char* what;
    int tag;
    bool dies;
  } cases[] = {{"the hero's body", 0, true},
               {"his jump-bottom sensor", PLAYER_JUMPBOTTOMSENSOR_TYPE, true},
               {"his front sensor", PLAYER_SENSOR_TYPE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* hole = addHole({300, 300}, 100, 100);
    hero = create_player(scene, 1000, 0, 1, false);
    visit(*scene, "onStart");
    Fixture* f =
        c.tag ? findFixtureByTag(*hero->gameObject(), c.tag) : hero->gameObject()->get<Fixture>();
    ASSERT_NE(f, nullptr);
    fixture(hole)->endContact()(*fixture(hole), *f, {}, 0);
    EXPECT_EQ(heroState() == "dead", c.dies);
    emptyLevel();
  }
  // A loose body leaving it is nothing.
  Node* hole = addHole({300, 300}, 100, 100);
  visit(*scene, "onStart");
  Node* box = addBox({300, 300}, 10, 10, BodyType::Dynamic);
  fixture(hole)->endContact()(*fixture(hole), *fixture(box), {}, 0);
}

TEST_F(HoleTest, ALevelFileNamesItsFunctionsAndTheEndDisarmsIt) {
  addHole({300, 300}, 100, 100);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent* c = comp(nodesWith(GAMEPLAY_HOLE_TYPE)[0], GAMEPLAY_HOLE_TYPE);
  const Permanents& p = PlutoPersist::permanents();
  const int64_t base = int64_t{GAMEPLAY_HOLE_TYPE} * 100;
  EXPECT_EQ(p.idOf(Value(c->function("onStart"))), base + 1);
  EXPECT_EQ(p.idOf(Value(c->function("onEnd"))), base + 2);
  EXPECT_EQ(p.idOf(Value(functions().find("Hole.onEndContact"))), base + 3);
  visit(*level, "onStart");
  Fixture& own = *fixture(c->node());
  EXPECT_TRUE(own.endContact());
  visit(*level, "onEnd");
  EXPECT_FALSE(own.endContact());
  EXPECT_EQ(errorsOfBareObject(GAMEPLAY_HOLE_TYPE, initHoleComponent, {"onStart", "onEnd"},
                               "No physics fixture attached. Hole cannot proceed."),
            2u);
}

}  // namespace
}  // namespace quop::testing
