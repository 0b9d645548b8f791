// Stars: the hero takes them with a pop and the level counts them; an enemy picks one up and
// carries it until it drops it; a dismissed star goes without a sound; the star-destroyed
// listeners hear of each star once. Levels go through a level file first.
#include "mechanics/star.h"

#include "actor/actor_component.h"
#include "actor/controller.h"
#include "core/constants.h"
#include "tests/actor/test_actor.h"
#include "tests/mechanics/items_world.h"

namespace quop::testing {
namespace {

using actor::testing::TestController;
using actor::testing::TestPawn;

// An enemy that carries a star it picks up as a child of its node, as enemies do.
class CarrierPawn : public TestPawn {
 public:
  using TestPawn::TestPawn;
  // Takes the star over by making it a child of this node. If either node is missing nothing
  // changes, so the star stays where it was.
  void takeStar(UserComponent& star) override {
    Node* s = star.node();
    if (!s || !node()) return;
    s->reparent(node());
    // A child's position counts from its parent, so zero after the reparent puts the star on the
    // carrier's own origin.
    s->setPosition({0, 0});
  }
};

// Sets up the star-destroyed listener as a recorder, so that a test can check how often, and in
// which order, stars were reported. Contacts are either left to the physics steps or faked with
// heroTouches.
class StarTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    calls.record("test.starDestroyed");
    // The listener is looked up by name at this moment, so the recorder must already exist under
    // that name.
    GameArbiter::registerStarDestroyEvent(functions().find("test.starDestroyed"));
  }

  static Table& record(Node* n) { return *comp(n, GAMEPLAY_STAR_TYPE)->extraData(); }
  // The star nodes the star-destroyed listeners heard of, in order (freed ones too).
  std::vector<EngineObject*> destroyed() const {
    std::vector<EngineObject*> out;
    for (const auto& c : calls.callsOf("test.starDestroyed")) {
      const ObjectRef* ref = c.args.empty() ? nullptr : c.args[0].objectRef();
      // The unchecked pointer keeps its value after the node is freed. It serves only for
      // comparing identities and must not be dereferenced. A null marks a call without an object
      // argument.
      out.push_back(ref ? ref->unchecked() : nullptr);
    }
    return out;
  }
  using Heard = std::vector<EngineObject*>;
  // Lists the level's stars as the level runtime does when it loads a level.
  void listStars() {
    for (Node* n : nodesWith(GAMEPLAY_STAR_TYPE)) GameArbiter::getStarNodes().emplace_back(n);
  }

  // A carrier falling from `at`, started in the air.
  actor::Pawn& addCarrier(Vec2 at) {
    // The test package has to be set up first, because the update function is fetched from it
    // further down.
    actor::testing::setupTestActorPackage();
    Node* n = scene->addChild(Node::create("carrier"));
    n->setPosition(at);
    GameObject& go = *n->gameObject();
    go.add<Sprite>();
    go.add<BitmapSource>();
    auto* b = go.add<Body>();
    b->setType(BodyType::Dynamic);
    go.add<Fixture>(b)->setBox(50, 70);
    UserComponent* c = addUserComponent(go, actor::testing::TEST_ACTOR_TYPE);
    // The two factories decide what the actor is made of: the pawn is a CarrierPawn, so its
    // takeStar runs when the star offers itself, and the controller is the plain test one.
    actor::buildActorRecord(
        *c, actor::testing::testStateTable(),
        [](UserComponent& u) { return std::make_shared<CarrierPawn>(u); },
        [](UserComponent& u) { return std::make_shared<TestController>(u); });
    c->setUpdateFunction(actor::findPackageFunction(actor::testing::TEST_PACKAGE, "update"));
    // Started in the air because nothing has placed it on ground; being a dynamic body, it then
    // falls.
    actor::startActor(*c, actor::state(actor::AIR));
    carrier = n;
    return *actor::pawnOf(*c);
  }
  // The hero's body touching the star, as the physics world reports it.
  void heroTouches(Node* star) {
    Fixture& body = *hero->gameObject()->get<Fixture>();
    // Runs the star's callback at once, wherever the hero stands. The callback must be set
    // already, so the start of play is visited before this is used.
    fixture(star)->beginContact()(*fixture(star), body, {}, 0);
  }

  Node* carrier = nullptr;
};

TEST_F(StarTest, TheHeroTakesEachStarWithAPopAndTheLevelCountsIt) {
  addGround(0, 3000, 550);
  addStar({500, 500});
  addStar({700, 500});
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  std::vector<Node*> stars = nodesWith(GAMEPLAY_STAR_TYPE);
  ASSERT_EQ(stars.size(), 2u);
  listStars();
  // Paused by hand beforehand, so that running again after startPlay can only be the star's own
  // doing.
  for (Node* s : stars) s->gameObject()->get<BitmapSource>()->setPaused(true);
  startPlay({300, 500});
  for (Node* s : stars)
    EXPECT_FALSE(s->gameObject()->get<BitmapSource>()->isPaused())
        << "it twinkles from the tour on";
  // Handles turn false once their node is freed, which is how the test notices the end of the pop.
  // The raw pointers in stars must not be followed after that.
  Handle<Node> first(stars[0]), second(stars[1]);
  ASSERT_GT(stepsUntil([&] { return GameArbiter::getStarCount() == 1; }, 200), 0);
  EXPECT_TRUE(record(stars[0]).getBool("pop"));
  EXPECT_EQ(played(), std::vector<std::string>{"ITEM_star_1"});
  EXPECT_EQ(stars[0]->parent(), level);
  Vec2 takenAt = stars[0]->position();
  steps(8);
  // Y grows downwards, so rising by 30 means subtracting it. The eight steps are about 0.13 s into
  // the pop.
  EXPECT_NEAR(stars[0]->position().y, takenAt.y - 30, 0.5) << "the pop rises from where it was";
  ASSERT_GT(stepsUntil([&] { return !first; }, 40), 0) << "freed once the pop has played";
  EXPECT_EQ(destroyed(), Heard{first.unchecked()});
  ASSERT_GT(stepsUntil([&] { return !second; }, 300), 0);
  EXPECT_EQ(GameArbiter::getStarCount(), 2);
  EXPECT_EQ(destroyed(), (Heard{first.unchecked(), second.unchecked()}));
  // The list was filled by listStars, so being empty shows that each taken star was also struck
  // off it.
  EXPECT_TRUE(GameArbiter::getStarNodes().empty());
  EXPECT_EQ(played(), (std::vector<std::string>{"ITEM_star_1", "ITEM_star_1"}));
}

TEST_F(StarTest, AStarOnAParentPopsInTheSceneWhereItWas) {
  Node* holder = scene->addChild(Node::create("holder"));
  holder->setPosition({200, 100});
  // The star's position counts from the holder: (200, 100) plus (50, 20) is (250, 120) in the
  // scene, which is where it must be after moving to the scene.
  Node* star = addStar({50, 20}, holder);
  hero = create_player(scene, 0, 0, 1, false);
  visit(*scene, "onStart");
  heroTouches(star);
  EXPECT_EQ(star->parent(), scene);
  EXPECT_EQ(star->position(), (Vec2{250, 120}));
  // Moving the old parent far away would drag the star along if it were still attached, or if the
  // pop worked from the parent's position.
  holder->setPosition({900, 900});
  steps(1);
  EXPECT_NEAR(star->position().x, 250, 1e-6) << "it does not follow its old parent";
}

TEST_F(StarTest, AnEnemyCarriesTheStarUntilItDiesAndThenTheHeroTakesIt) {
  addGround(0, 3000, 550);
  Node* star = addStar({600, 500});
  // Placed straight above the star, so that falling brings the two bodies together and the pick-up
  // comes from a real contact. The hero starts 400 to the left and is out of the way.
  actor::Pawn& enemy = addCarrier({600, 380});
  hero = create_player(scene, 200, 500, 1, false);
  visit(*scene, "onStart");
  ASSERT_GT(stepsUntil([&] { return star->parent() == carrier; }, 60), 0);
  EXPECT_TRUE(record(star).getBool("hold"));
  EXPECT_FALSE(record(star).getBool("pop"));
  EXPECT_TRUE(played().empty()) << "no sound for an enemy";
  heroTouches(star);
  EXPECT_EQ(GameArbiter::getStarCount(), 0) << "a carried star is nobody else's";
  EXPECT_EQ(star->parent(), carrier);
  steps(20);
  // Taken before the death, while the star is still a child: its local position is turned into
  // scene coordinates, to be compared with where it is dropped.
  Vec2 carriedAt = carrier->localToWorld(star->position());
  enemy.dieSmash();
  EXPECT_EQ(star->parent(), scene) << "dropped where the enemy was";
  EXPECT_EQ(star->position(), carriedAt);
  EXPECT_FALSE(record(star).getBool("hold"));
  // The same touch that was refused while the star was held now counts, because the drop has
  // cleared the hold flag.
  heroTouches(star);
  EXPECT_EQ(GameArbiter::getStarCount(), 1);
  EXPECT_TRUE(record(star).getBool("pop"));
}

TEST_F(StarTest, OnlyTheHerosBodyTakesAndOnlyAnotherPawnsBodyCarries) {
  struct Case {
    const char* toucher;
    bool pop, hold;
  } cases[] = {{"hero body", true, false},
               {"hero sensor", false, false},
               {"enemy sensor", false, false},
               {"enemy body", false, true},
               {"plain box", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toucher);
    Node* star = addStar({100, 100});
    hero = create_player(scene, 500, 100, 1, false);
    addCarrier({800, 100});
    visit(*scene, "onStart");
    Fixture* other = nullptr;
    std::string who = c.toucher;
    if (who == "hero body") other = hero->gameObject()->get<Fixture>();
    if (who == "hero sensor") other = findFixtureByTag(*hero->gameObject(), PLAYER_SENSOR_TYPE);
    if (who == "enemy body") other = carrier->gameObject()->get<Fixture>();
    // This fixture sits on the carrier's own body and differs by its sensor tag, so the case shows
    // that belonging to an enemy is not enough to pick the star up.
    if (who == "enemy sensor") {
      other = carrier->gameObject()->add<Fixture>(carrier->gameObject()->get<Body>());
      other->setBox(5, 5);
      other->setTag(PLAYER_JUMPBOTTOMSENSOR_TYPE);
    }
    if (who == "plain box") other = fixture(addBox({0, 0}, 5, 5, BodyType::Static));
    ASSERT_NE(other, nullptr);
    // The count runs on from case to case, so only the difference made by this touch is compared.
    int before = GameArbiter::getStarCount();
    fixture(star)->beginContact()(*fixture(star), *other, {}, 0);
    EXPECT_EQ(record(star).getBool("pop"), c.pop);
    EXPECT_EQ(record(star).getBool("hold"), c.hold);
    EXPECT_EQ(GameArbiter::getStarCount() - before, c.pop ? 1 : 0);
    // A popping star is nobody's to carry.
    fixture(star)->beginContact()(*fixture(star), *carrier->gameObject()->get<Fixture>(), {}, 0);
    // The second touch is the enemy's body. A popping star refuses it and hold stays false; in the
    // sensor and plain box cases the star was still free, so it is now carried.
    EXPECT_EQ(record(star).getBool("hold"), c.hold || !c.pop);
    // The callbacks go before the nodes, so that taking the objects apart cannot call back into a
    // star.
    clearCallbacks(*scene);
    // Runs from the last child to the first, so a release that shortens the list does not shift
    // the children still to be visited. The test before the decrement keeps the unsigned index
    // from wrapping at zero.
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    steps(1);
  }
}

TEST_F(StarTest, ADismissedStarGoesAtOnceAndIsReportedOnce) {
  Node* star = addStar({100, 100});
  Node* other = addObject({300, 100}, "data/gfx/Item/coin.yaml");
  visit(*scene, "onStart");
  Handle<Node> h(star);
  dismissStar(*star->gameObject());
  dismissStar(*star->gameObject());
  dismissStar(*other->gameObject());  // no star: left alone
  // One entry after two calls, and before any step: the report is made inside dismissStar itself,
  // while the node is freed only in the step that follows.
  EXPECT_EQ(destroyed(), Heard{star});
  EXPECT_TRUE(record(star).getBool("pop"));
  EXPECT_TRUE(played().empty());
  steps(1);
  EXPECT_FALSE(h);
  EXPECT_EQ(other->parent(), scene);
}

TEST_F(StarTest, ATakenStarIsNotDismissedAndReportsOnlyItsPopsEnd) {
  Node* star = addStar({100, 100});
  hero = create_player(scene, 500, 100, 1, false);
  visit(*scene, "onStart");
  heroTouches(star);
  Handle<Node> h(star);
  dismissStar(*star->gameObject());
  // The pop flag was set by the touch, so the dismissal leaves the star alone. Its single report
  // comes later, when the pop has played.
  EXPECT_TRUE(destroyed().empty());
  ASSERT_GT(stepsUntil([&] { return !h; }, 40), 0);
  EXPECT_EQ(destroyed().size(), 1u);
}

TEST_F(StarTest, AStarWithoutItsFixtureOrAnimationStopsWithItsError) {
  struct Case {
    bool fixture, animation;
    const char* error;
  } cases[] = {{false, true, "No fixture component found. Star cannot proceed"},
               {true, false, "No animation component found. Star cannot proceed"}};
  for (const Case& c : cases) {
    Node* n = scene->addChild(Node::create("star"));
    GameObject& go = *n->gameObject();
    go.add<Sprite>();
    go.add<BitmapSource>()->load("data/gfx/Item/star.yaml");
    // The fixture is left out or added on a new body, so each case lacks exactly one of the two
    // parts and can only meet its own error.
    if (c.fixture) go.add<Fixture>(go.add<Body>())->setBox(30, 30);
    if (c.animation) go.add<KeyframeAnimation>();
    UserComponent* s = add(n, GAMEPLAY_STAR_TYPE, initStarComponent);
    LogCapture log;
    visit(*scene, "onStart");
    EXPECT_EQ(log.count(c.error), 1u) << c.error;
    if (c.fixture) {
      EXPECT_FALSE(go.get<Fixture>()->beginContact()) << "nothing armed after the error";
    }
    repairStarComponent(*s);
    ASSERT_NE(go.get<KeyframeAnimation>(), nullptr) << "the repair adds the animation";
    n->release();
    steps(1);
  }
}

TEST_F(StarTest, ALevelFileKeepsTheStarsRecordAndFunctions) {
  Node* star = addStar({420, 310});
  record(star).set("hold", true);  // whatever it holds is stored
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* loaded = level->child(0);
  UserComponent* s = comp(loaded, GAMEPLAY_STAR_TYPE);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(loaded->position(), (Vec2{420, 310}));
  EXPECT_TRUE(s->extraData()->getBool("hold"));
  // The default is true, so a field missing from the loaded record would fail here as well as a
  // wrong value.
  EXPECT_FALSE(s->extraData()->getBool("pop", true));
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(s->function("onStart"))), GAMEPLAY_STAR_TYPE * 100 + 1);
  EXPECT_EQ(p.idOf(Value(s->function("onPreStart"))), GAMEPLAY_STAR_TYPE * 100 + 2);
  EXPECT_NE(loaded->gameObject()->get<KeyframeAnimation>(), nullptr);
  visit(*level, "onStart");
  EXPECT_FALSE(s->extraData()->getBool("hold", true)) << "the start clears both flags";
  // Asked for only after the start has been visited, together with the flags that the start
  // resets.
  EXPECT_EQ(p.idOf(Value(s->function("onAnimationEnd"))), GAMEPLAY_STAR_TYPE * 100 + 5);
}

}  // namespace
}  // namespace quop::testing
