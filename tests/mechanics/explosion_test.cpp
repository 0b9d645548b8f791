// The explosive: how hard a hit must be to set it off, what its range lists, how it flings
// what is within range (each object once), its end, and an explosive through a level file.
#include "mechanics/explosion.h"

#include "actor/actor_record.h"
#include "actor/pawn.h"
#include "engine/base/time.h"
#include "persist/permanent_ids.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

// The helpers act on an explosive's record, its range sensor and its main fixture. addExplosive
// only builds and initialises the object. The contact handler that hit calls and the sensor that
// rangeSensor finds are there after onStart has run, so a test has to start the scene first.
class ExplosionTest : public MechanicsTest {
 protected:
  // A garlic with a dynamic body and a 20 x 20 main fixture.
  Node* addExplosive(Vec2 at, BodyType type = BodyType::Dynamic) {
    Node* n = addBox(at, 20, 20, type);
    GameObject& go = *n->gameObject();
    go.add<Sprite>();
    go.add<BitmapSource>()->load("data/gfx/Item/garlic.yaml");
    add(n, GAMEPLAY_EXPLOSION_TYPE, initExplosionComponent);
    return n;
  }
  // Reads the live record of the component, so what a test sets here before onStart is what the
  // explosive starts with.
  static Table& record(Node* n) { return *comp(n, GAMEPLAY_EXPLOSION_TYPE)->extraData(); }
  // Copies the list in its order and keeps duplicates, because the tests count how often an object
  // is listed.
  static std::vector<GameObject*> inRange(Node* n) {
    std::vector<GameObject*> out;
    for (const Value& v : record(n).ensureTable("sensorGameObjects")->listValues())
      out.push_back(v.asGameObject());
    return out;
  }
  static Fixture* rangeSensor(Node* n) {
    return findFixtureByTag(*n->gameObject(), EXPLOSION_SENSOR_TYPE);
  }
  // Velocities pass through the physics body, so they are compared within a thousandth and not
  // exactly.
  static void expectVelocity(Node* n, Vec2 expected) {
    Vec2 v = body(n)->linearVelocity();
    EXPECT_NEAR(v.x, expected.x, 1e-3);
    EXPECT_NEAR(v.y, expected.y, 1e-3);
  }
  // Calls the explosive's own begin-contact handler with one made-up point, so a hit can be tested
  // without a real collision. The normal points from the explosive into the other fixture, as in
  // the cases below.
  static void hit(Node* explosive, Fixture& other, Vec2 normal) {
    ContactPoint p{explosive->position(), normal};
    fixture(explosive)->beginContact()(*fixture(explosive), other, ContactPoints(&p, 1), 0);
  }
};

// What counts is the closing speed along the normal, own velocity minus the other's, projected on
// the normal, and it must be strictly above 200.
TEST_F(ExplosionTest, OnlyAHitAgainstTheNormalFasterThan200SetsItOff) {
  // Without gravity the garlic and the crate, 50 apart, stay apart during the step, so no real
  // contact interferes with the velocities set by hand.
  physicsWorld().setGravity({0, 0});
  Node* garlic = addExplosive({500, 300});
  Node* crate = addBox({500, 250}, 10, 10, BodyType::Dynamic);
  startPlay({100, 300});
  steps(1);
  // Worked for the crate falling at 300: (0, 0) - (0, 300) = (0, -300), times the normal (0, -1)
  // gives 300, so it goes off. From the side at 250: (250, 0) times (1, 0) gives 250. Along the
  // surface the product is 0, however fast the crate is.
  struct Case {
    const char* what;
    Vec2 own, other, normal;  // velocities; the normal from the explosive into the other
    bool goesOff;
  } cases[] = {
      {"falling on it at 300", {0, 0}, {0, 300}, {0, -1}, true},
      {"falling on it at 200", {0, 0}, {0, 200}, {0, -1}, false},
      {"falling on it at 201", {0, 0}, {0, 201}, {0, -1}, true},
      {"leaving it", {0, 0}, {0, -300}, {0, -1}, false},
      {"it rises into a still crate", {0, -300}, {0, 0}, {0, -1}, true},
      {"both falling alike", {0, 400}, {0, 400}, {0, -1}, false},
      {"from the side at 250", {0, 0}, {-250, 0}, {1, 0}, true},
      {"from the side at 150", {0, 0}, {-150, 0}, {1, 0}, false},
      {"along the surface", {0, 0}, {-900, 0}, {0, -1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body(garlic)->setLinearVelocity(c.own);
    body(crate)->setLinearVelocity(c.other);
    EXPECT_EQ(explosionWillExplode(*fixture(garlic), *fixture(crate), c.normal), c.goesOff);
    // By name, as the actors ask it, with the normal as a record.
    Value byName = callByName(
        "explosionWillExplode",
        {Value(fixture(garlic)), Value(fixture(crate)), Value(actor::makeVec(c.normal))});
    EXPECT_EQ(byName, Value(c.goesOff));
  }
  // An actor's speed is his pawn's own, not his body's (which the pawn holds still).
  body(garlic)->setLinearVelocity({0, 0});
  Fixture& heroBody = *hero->gameObject()->get<Fixture>();
  // Moving down at 300 against a normal that points up closes at 300. The same pawn at 100 stays
  // under the limit.
  get_pawn(hero->gameObject())->setVelocity(0, 300);
  EXPECT_TRUE(explosionWillExplode(*fixture(garlic), heroBody, {0, -1}));
  get_pawn(hero->gameObject())->setVelocity(0, 100);
  EXPECT_FALSE(explosionWillExplode(*fixture(garlic), heroBody, {0, -1}));

  // The hit handler: a sensor never sets it off, a hard hit does.
  fixture(crate)->setSensor(true);
  // At 900 the crate is far above the limit, so the refusal below can come only from its sensor
  // flag. The same hit is repeated with the flag cleared.
  body(crate)->setLinearVelocity({0, 900});
  hit(garlic, *fixture(crate), {0, -1});
  EXPECT_FALSE(record(garlic).getBool("exploded"));
  fixture(crate)->setSensor(false);
  hit(garlic, *fixture(crate), {0, -1});
  EXPECT_TRUE(record(garlic).getBool("exploded"));
}

// The push is added to the velocity an object already has, and the result is then kept from
// pointing down.
TEST_F(ExplosionTest, ItFlingsWhatIsInRangeOnceEachAwayAndUpAndLeavesStaticBodies) {
  physicsWorld().setGravity({0, 0});
  addGround(0, 3000, 550);
  Node* garlic = addExplosive({500, 300});
  // Worked with a power of 500. The crate falling fast has vx 10 + 500 - 120 = 390 and vy 2000 -
  // 500 - 400 = 1100, which would be downwards, so it gets -200. The one already thrown has vx -20
  // + 500 - 140 = 340 and vy -100 - 900 = -1000. At exactly 50 below the full lift still applies:
  // -900 - 50 = -950.
  struct Case {
    const char* what;
    Vec2 offset;  // from the explosive
    Vec2 velocity;
    Vec2 expected;
  } cases[] = {
      // vx: + power - dx to the right, - power - dx to the left and straight above or below;
      // vy: - power - 400 - dy for loose bodies, -200 from 50 below on, never downwards.
      {"100 to the right, level", {100, 0}, {0, 0}, {400, -900}},
      {"20 above", {0, -20}, {0, 0}, {-500, -880}},
      {"100 to the left, 200 above", {-100, -200}, {0, 0}, {-400, -700}},
      {"60 below", {30, 60}, {0, 0}, {470, -200}},
      {"50 below", {-30, 50}, {0, 0}, {-470, -950}},
      {"falling fast", {120, 0}, {10, 2000}, {390, -200}},
      {"already thrown", {140, 0}, {-20, -100}, {340, -1000}},
  };
  std::vector<Node*> crates;
  // The crates stand clear of each other and of the garlic, so no collision changes the offsets
  // that the expected values are worked out from.
  for (const Case& c : cases)
    crates.push_back(addBox({500 + c.offset.x, 300 + c.offset.y}, 10, 10, BodyType::Dynamic));
  Node* platform = addBox({560, 380}, 60, 20, BodyType::Static);
  // One crate with two fixtures inside the range.
  Node* twin = addBox({400, 300}, 10, 10, BodyType::Dynamic);
  // A second fixture on the same body, 20 below the first, makes one object enter the range twice.
  twin->gameObject()->add<Fixture>(body(twin))->setBox(10, 10, {0, 20});
  startPlay({400, 500});
  // The range list is filled from the sensor's contacts, which are reported while the physics
  // steps.
  steps(1);
  std::vector<GameObject*> listed = inRange(garlic);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), twin->gameObject()), 2)
      << "listed once per fixture";
  EXPECT_EQ(std::count(listed.begin(), listed.end(), platform->gameObject()), 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), hero->gameObject()), 1)
      << "his body only, not his sensors";
  // Set after the step and right before the blast. At 2000 a single sixtieth of a second would
  // carry a crate about 33 down and spoil its offset.
  for (size_t i = 0; i < crates.size(); ++i) body(crates[i])->setLinearVelocity(cases[i].velocity);
  auto pawn = get_pawn(hero->gameObject());
  pawn->setVelocity(275, 0);
  // Measured now and not taken from the start position, as he may have moved since. With an offset
  // of about -100 his vx becomes 275 - 500 + 100 = -125.
  Vec2 heroOffset = hero->position() - garlic->position();

  explode(*comp(garlic, GAMEPLAY_EXPLOSION_TYPE));
  for (size_t i = 0; i < crates.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    expectVelocity(crates[i], cases[i].expected);
  }
  {
    SCOPED_TRACE("pushed once, not twice");
    expectVelocity(twin, {-400, -900});
  }
  // The platform is in the list too, so it is the blast itself that has to pass over static
  // bodies.
  EXPECT_EQ(body(platform)->linearVelocity(), (Vec2{0, 0}));
  // The hero, 100 to the left and 200 below: thrown left, lifted by 200 only, launched.
  ASSERT_GT(heroOffset.y, 50);
  EXPECT_EQ(pawn->velocity(), (Vec2{275 - 500 - heroOffset.x, -200}));
  EXPECT_EQ(heroState(), "passiveair");

  // A second hit does nothing more.
  for (Node* c : crates) body(c)->setLinearVelocity({0, 0});
  // The crates were stopped first, so any further push, from a direct call or from a hit, would
  // show as a velocity other than zero.
  explode(*comp(garlic, GAMEPLAY_EXPLOSION_TYPE));
  hit(garlic, *fixture(crates[0]), {0, -1});
  for (Node* c : crates) expectVelocity(c, {0, 0});
}

TEST_F(ExplosionTest, ACrateDroppedOnItSetsItOffAndItIsFreedWhenItsExplosionHasPlayed) {
  addGround(0, 3000, 550);
  Node* garlic = addExplosive({500, 540});
  addBox({500, 100}, 30, 30, BodyType::Dynamic);  // dropped on it
  Node* near = addBox({580, 540}, 20, 20, BodyType::Dynamic);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  // The level was saved and loaded again, so the nodes built above are not the ones in play and
  // both pointers are fetched anew.
  garlic = nodesWith(GAMEPLAY_EXPLOSION_TYPE)[0];
  // Children keep the order in which they were added: ground, garlic, dropped crate, near crate.
  // The position check guards this index if something is inserted before it.
  near = level->child(3);
  ASSERT_EQ(near->position(), (Vec2{580, 540}));
  // No hero is started here, so onStart is sent by hand to arm the explosive.
  visit(*level, "onStart");
  // The handle turns empty when the node is freed, which a plain pointer could not tell.
  Handle<Node> alive(garlic);
  ASSERT_GT(stepsUntil([&] { return record(garlic).getBool("exploded"); }, 120), 0);
  EXPECT_EQ(garlic->gameObject()->get<BitmapSource>()->descFilename(),
            "data/gfx/Item/garlic_explode.yaml");
  steps(2);
  // 80 to the right and level, the crate gets about 500 - 80 = 420 sideways and -900 upwards. The
  // limits are loose because gravity and the steps since then take some of it.
  EXPECT_LT(body(near)->linearVelocity().y, -300) << "thrown up";
  EXPECT_GT(body(near)->linearVelocity().x, 100) << "and away";
  ASSERT_GT(stepsUntil([&] { return !alive; }, 60), 0) << "freed once the explosion has played";
  steps(30);
  EXPECT_EQ(nodesWith(GAMEPLAY_EXPLOSION_TYPE).size(), 0u);
}

// The blast has to beat his walking speed: 275 - 500 plus his distance to the left of the garlic,
// which is well under 225 when they touch, leaves him moving left.
TEST_F(ExplosionTest, TheHeroWalkingIntoItSetsItOffPassesThroughAndIsThrownBackUp) {
  addGround(0, 3000, 550);
  addExplosive({700, 540});
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* garlic = nodesWith(GAMEPLAY_EXPLOSION_TYPE)[0];
  startPlay({400, 500});
  ASSERT_GT(stepsUntil([&] { return record(garlic).getBool("exploded"); }, 120), 0)
      << "he walks into it at 275, above the 200 that sets it off";
  steps(1);
  EXPECT_EQ(heroState(), "passiveair");
  Vec2 v = get_pawn(hero->gameObject())->velocity();
  EXPECT_LT(v.x, 0) << "thrown back";
  EXPECT_LT(v.y, -300) << "and up";
  EXPECT_LT(hero->position().x, garlic->position().x);
}

// onEnd takes the handlers off both fixtures but leaves the sensor on the object.
TEST_F(ExplosionTest, TheEndDisarmsItAndAnExplosiveWithoutBodyIsReported) {
  Node* garlic = addExplosive({500, 300});
  visit(*scene, "onStart");
  Fixture* sensor = rangeSensor(garlic);
  ASSERT_NE(sensor, nullptr);
  EXPECT_TRUE(sensor->isSensor());
  EXPECT_EQ(sensor->collisionId(), EXPLOSION_SENSOR_TYPE);
  EXPECT_EQ(sensor->radius(), 250);
  // With no density the range sensor adds no mass to the garlic's body.
  EXPECT_EQ(sensor->density(), 0);
  EXPECT_TRUE(fixture(garlic)->beginContact());
  visit(*scene, "onEnd");
  EXPECT_FALSE(fixture(garlic)->beginContact());
  EXPECT_FALSE(sensor->beginContact());
  EXPECT_FALSE(sensor->endContact());
  EXPECT_EQ(rangeSensor(garlic), sensor) << "the sensor stays";

  Node* bare = scene->addChild(Node::create("garlic without body"));
  add(bare, GAMEPLAY_EXPLOSION_TYPE, initExplosionComponent);
  Node* other = addBox({0, 0}, 10, 10, BodyType::Dynamic);
  // Must be there before the two calls it listens to: the hit test and onStart each report the
  // missing body once, which makes two.
  LogCapture log;
  Fixture& orphan = *bare->gameObject()->add<Fixture>(nullptr);
  EXPECT_FALSE(explosionWillExplode(orphan, *fixture(other), {0, -1}));
  visit(*bare, "onStart");
  EXPECT_EQ(log.count("Body not found, internal error!"), 2u);
}

// Goes through two rounds of saving and loading: first a level that was never started, then one
// saved after onStart had added its sensor.
TEST_F(ExplosionTest, ALevelFileKeepsItsFieldsAndAReplayedLevelKeepsOneRangeSensor) {
  Node* garlic = addExplosive({500, 300});
  record(garlic).set("range", 300);
  record(garlic).set("power", 800);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  garlic = nodesWith(GAMEPLAY_EXPLOSION_TYPE)[0];
  UserComponent* c = comp(garlic, GAMEPLAY_EXPLOSION_TYPE);
  const Permanents& p = PlutoPersist::permanents();
  // A saved level refers to functions by these numbers, so an id that changes would break the
  // levels already saved.
  EXPECT_EQ(p.idOf(Value(c->function("onStart"))), PERM_EXPLOSION_START);
  EXPECT_EQ(p.idOf(Value(c->function("onEnd"))), PERM_EXPLOSION_END);
  EXPECT_EQ(p.idOf(Value(functions().find("Explosion.explode"))),
            GAMEPLAY_EXPLOSION_TYPE * 100 + 3);
  EXPECT_EQ(p.idOf(Value(functions().find("Explosion.onAnimationEnd"))),
            GAMEPLAY_EXPLOSION_TYPE * 100 + 4);
  visit(*level, "onStart");
  EXPECT_EQ(record(garlic).getNumber("power"), 800);
  // The range is the sensor's diameter: 300 gives a radius of 150.
  EXPECT_EQ(rangeSensor(garlic)->radius(), 150);
  // Saved in play (its explode operation and its sensor with it) and played again.
  level = playFromFile("again.dat");
  ASSERT_NE(level, nullptr);
  garlic = nodesWith(GAMEPLAY_EXPLOSION_TYPE)[0];
  EXPECT_EQ(record(garlic).get("explode").asFunction(), functions().find("Explosion.explode"));
  // onStart runs on an object that already brought its sensor from the file, so it has to take
  // that one over and not add another.
  visit(*level, "onStart");
  int fixtures = 0;
  for (const auto& c2 : garlic->gameObject()->components())
    if (c2->type() == Fixture::TYPE) ++fixtures;
  EXPECT_EQ(fixtures, 2) << "its own and one range sensor";
  // It still goes off when hit hard.
  Node* crate = addBox({500, 250}, 10, 10, BodyType::Dynamic);
  // No step follows, so the crate still has its 500 when the hit is judged.
  body(crate)->setLinearVelocity({0, 500});
  hit(garlic, *fixture(crate), {0, -1});
  EXPECT_TRUE(record(garlic).getBool("exploded"));
}

}  // namespace
}  // namespace quop::testing
