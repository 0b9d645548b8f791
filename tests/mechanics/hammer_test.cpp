// The hammer: its cycle along its own axis from the phase it is given, the thud and the dust
// of each strike, the kill test (only a pawn struck from above while the head slams), the
// trigger gate with its art, broken hammers, and its fields and ids through a level file.
#include "mechanics/hammer.h"

#include <numbers>

#include "core/constants.h"
#include "engine/base/time.h"
#include "engine/gfx/particle_emitter.h"
#include "mechanics/level_object.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

constexpr double kPi = std::numbers::pi;

class HammerTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    loadSounds({"MECNIC_HAMMER_hit_1", "MECNIC_HAMMER_hit_2", "MECNIC_HAMMER_hit_3",
                "MECNIC_HAMMER_hit_4"});
    arbiter_records::port().deadFromHammer = calls.slot("deadFromHammer");
  }

  // A head of 160 x 50 struck at `at`, with its housing's art on the node and the head's art
  // on a child, as the hammer prefab has them.
  Node* addHammer(Vec2 at, double phase = 0, double rotation = 0) {
    Node* n = addBox(at, 160, 50, BodyType::Static);
    n->transform()->setRotation(rotation);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load("data/gfx/hammer_1_locked.yaml");
    Node* head = n->addChild(Node::create("head"));
    head->gameObject()->add<Sprite>();
    head->gameObject()->add<BitmapSource>()->load("data/gfx/hammer_2_locked.yaml");
    UserComponent* c = add(n, GAMEPLAY_HAMMER_TYPE, initHammerComponent);
    setFieldValue(*c->extraData(), "elapsedTime", phase);
    return n;
  }
  static Table& record(Node* n) { return *comp(n, GAMEPLAY_HAMMER_TYPE)->extraData(); }
  static std::string art(Node* n) { return n->gameObject()->get<BitmapSource>()->descFilename(); }

  // The dust prefab in the data tree: a node whose emitter waits, paused.
  void provideDust() {
    auto dust = Node::create("dust");
    dust->gameObject()->add<ParticleEmitter>()->setPaused(true);
    std::filesystem::create_directories(documents() / "prefab");
    ASSERT_TRUE(PlutoPersist::save({}, Value(dust.get()),
                                   (documents() / "prefab/hammer_dust.prefab").string()));
    ASSERT_TRUE(mountDataFolder(documents() / "prefab", "data/prefab"));
  }
  static Node* dustIn(Node* s) {
    for (const auto& c : s->children())
      if (c->gameObject() && c->gameObject()->get<ParticleEmitter>()) return c.get();
    return nullptr;
  }
  static size_t thuds() {
    size_t n = 0;
    for (const std::string& s : played()) n += s.rfind("MECNIC_HAMMER_hit_", 0) == 0;
    return n;
  }
  // Steps (summing the clock as the hammer does) until its clock has passed `t`.
  static int stepsTo(double t, double from = 0) {
    int n = 0;
    for (double c = from; c < t - 1e-9; c += FIXED_UPDATE_INTERVAL) ++n;
    return n;
  }
};

TEST_F(HammerTest, TheHeadRisesWaitsSlamsAndThudsWithDustThatGoesAgain) {
  provideDust();
  Node* h = addHammer({300, 500});
  visit(*scene, "onStart");
  EXPECT_EQ(h->position(), (Vec2{300, 500})) << "the phase's place from the start";
  steps(stepsTo(0.5));
  EXPECT_NEAR(h->position().y, 500 - 0.4 * 130, 0.5) << "rising";
  EXPECT_LT(record(h).getNumber("velocity_y"), 0);
  steps(stepsTo(1.25, 0.5) + 1);
  EXPECT_NEAR(h->position().y, 370, 1e-6) << "at the top";
  steps(stepsTo(3.2, 1.25) - 1);
  EXPECT_NEAR(h->position().y, 370, 1e-6) << "waiting";
  EXPECT_EQ(thuds(), 0u);
  steps(stepsTo(3.4, 3.2));
  EXPECT_GT(h->position().y, 400) << "slamming";
  EXPECT_GT(record(h).getNumber("velocity_y"), 0);
  int toImpact = stepsUntil([] { return thuds() == 1; }, 20);
  ASSERT_GT(toImpact, 0);
  EXPECT_EQ(h->position().y, 500);
  EXPECT_EQ(record(h).getNumber("velocity_y"), 0);
  ASSERT_GE(stepsUntil([&] { return dustIn(scene) != nullptr; }, 3), 0);
  Node* dust = dustIn(scene);
  EXPECT_NEAR(dust->position().x, 300, 1e-6);
  EXPECT_NEAR(dust->position().y, 500 + 65, 1e-6) << "half the stroke below the head";
  EXPECT_FALSE(dust->gameObject()->get<ParticleEmitter>()->isPaused());
  Handle<Node> shown(dust);
  int gone = stepsUntil([&] { return !shown; }, 60);
  EXPECT_NEAR(gone * FIXED_UPDATE_INTERVAL, 0.35, 0.05);
  EXPECT_EQ(thuds(), 1u) << "one thud a strike";
  // The next cycle strikes again, after its whole length.
  int next = stepsUntil([] { return thuds() == 2; }, 400);
  EXPECT_NEAR((next + gone) * FIXED_UPDATE_INTERVAL, 3.5, 0.1);
}

TEST_F(HammerTest, TheStrokeFollowsTheHammersOwnAxis) {
  struct Case {
    double rotation;
    Vec2 top;  // the offset of the top of the stroke
  } cases[] = {{0, {0, -130}}, {kPi / 2, {130, 0}}, {kPi, {0, 130}}, {-kPi / 2, {-130, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    Node* h = addHammer({400, 400}, 1.5, c.rotation);
    visit(*scene, "onStart");
    EXPECT_NEAR(h->position().x, 400 + c.top.x, 1e-6);
    EXPECT_NEAR(h->position().y, 400 + c.top.y, 1e-6);
    clearCallbacks(*scene);
    h->release();
    steps(1);
  }
}

TEST_F(HammerTest, ThePhaseDecidesWhereItStartsAndWhenItStrikes) {
  Node* early = addHammer({200, 500}, 0);
  Node* late = addHammer({600, 500}, 1.75);
  visit(*scene, "onStart");
  EXPECT_EQ(early->position().y, 500);
  EXPECT_EQ(late->position().y, 370) << "already at the top";
  auto struck = [](Node* h) { return record(h).getNumber("velocity_y") > 0; };
  ASSERT_GT(stepsUntil([&] { return struck(late); }, 400), 0);
  EXPECT_FALSE(struck(early)) << "the later phase strikes first";
  // A phase past the whole cycle: struck at once, with its thud at the start.
  audio().clearRecords();
  Node* over = addHammer({900, 500}, 4.0);
  comp(over, GAMEPLAY_HAMMER_TYPE)->call("onStart");
  EXPECT_EQ(over->position().y, 500);
  EXPECT_EQ(thuds(), 1u);
  EXPECT_EQ(paramNumber(record(over), "elapsedTime"), 0) << "its clock starts over";
}

TEST_F(HammerTest, OnlyAPawnStruckFromAboveWhileTheHeadSlamsDies) {
  struct Case {
    const char* what;
    double phase;  // rise 0.5, wait 2, slam 3.3
    Vec2 normal;   // from the head into the other
    bool pawn;
    bool dies;
  } cases[] = {
      {"struck from above while slamming", 3.3, {0, 1}, true, true},
      {"beside the slamming head", 3.3, {1, 0}, true, false},
      {"above the slamming head", 3.3, {0, -1}, true, false},
      {"under the rising head", 0.5, {0, 1}, true, false},
      {"under the waiting head", 2.0, {0, 1}, true, false},
      {"a loose box under the slam", 3.3, {0, 1}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* h = addHammer({600, 200}, c.phase - FIXED_UPDATE_INTERVAL);
    hero = create_player(scene, 100, 100, 1, false);
    visit(*scene, "onStart");
    steps(1);
    Fixture* other = c.pawn ? hero->gameObject()->get<Fixture>()
                            : fixture(addBox({0, 0}, 10, 10, BodyType::Dynamic));
    ContactPoint point{{600, 230}, c.normal};
    fixture(h)->beginContact()(*fixture(h), *other, ContactPoints(&point, 1), -1);
    EXPECT_EQ(heroState() == "dead", c.dies);
    EXPECT_EQ(calls.callsOf("deadFromHammer").size(), c.dies ? 1u : 0u);
    calls.clear();
    emptyLevel();
  }
}

TEST_F(HammerTest, TheHeroWalkingUnderTheSlamDiesAndBesideItLives) {
  for (bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "stopped beside it" : "walking under it");
    addGround(0, 3000, 550);
    // The head is struck onto the ground; the hero walks in under it as it waits at the top,
    // or is stopped by a wall just before it.
    addHammer({700, 525}, 2.9);
    if (beside) addBlock({610, 450}, 20, 200);
    Node* level = playFromFile();
    ASSERT_NE(level, nullptr);
    startPlay({beside ? 420.0 : 560.0, 510});
    int died = stepsUntil([&] { return heroState() == "dead"; }, 60 * 8);
    if (beside) {
      EXPECT_EQ(died, -1);
      EXPECT_EQ(heroState(), "stop");
      EXPECT_LT(hero->position().x, 600);
      EXPECT_TRUE(calls.callsOf("deadFromHammer").empty());
    } else {
      ASSERT_GT(died, 0);
      EXPECT_GT(hero->position().x, 620) << "under the head";
      EXPECT_LT(hero->position().x, 780);
      EXPECT_EQ(calls.callsOf("deadFromHammer").size(), 1u);
    }
    freshLevel();
    calls.clear();
  }
}

TEST_F(HammerTest, ATriggeredHammerMovesOnlyWhileOnAndShowsItsState) {
  Node* h = addHammer({300, 500}, 0.5);
  record(h).set("needTrigger", true);
  UserComponent& c = *comp(h, GAMEPLAY_HAMMER_TYPE);
  visit(*scene, "onStart");
  double y = h->position().y;
  steps(60);
  EXPECT_EQ(h->position().y, y) << "still at its phase's place";
  c.call("onTriggerOn");
  EXPECT_EQ(art(h), "data/gfx/hammer_1_unlocked.yaml");
  EXPECT_EQ(art(h->child(0)), "data/gfx/hammer_2_unlocked.yaml") << "its descendants too";
  steps(20);
  double moving = h->position().y;
  EXPECT_LT(moving, y);
  c.call("onTriggerOff");
  c.call("onTriggerOff");
  EXPECT_EQ(art(h), "data/gfx/hammer_1_locked.yaml");
  steps(30);
  EXPECT_EQ(h->position().y, moving) << "frozen mid-stroke";
}

TEST_F(HammerTest, BrokenHammersStopWithTheirErrorsAndAMissingDustOnlyGoesUnseen) {
  LogCapture log;
  Node* bare = scene->addChild(Node::create("no fixture"));
  add(bare, GAMEPLAY_HAMMER_TYPE, initHammerComponent);
  comp(bare, GAMEPLAY_HAMMER_TYPE)->call("onStart");
  EXPECT_EQ(log.count("No physics fixture present, hammer cannot work."), 1u);
  // A fixture but no body: the kill test cannot tell and says so.
  Node* bodiless = scene->addChild(Node::create("no body"));
  Fixture* f = bodiless->gameObject()->add<Fixture>(nullptr);
  UserComponent* c = add(bodiless, GAMEPLAY_HAMMER_TYPE, initHammerComponent);
  setFieldValue(*c->extraData(), "elapsedTime", 3.3);
  c->call("onStart");
  ASSERT_TRUE(f->beginContact());
  hero = create_player(scene, 0, 0, 1, false);
  ContactPoint down{{0, 0}, {0, 1}};
  f->beginContact()(*f, *hero->gameObject()->get<Fixture>(), ContactPoints(&down, 1), 0);
  EXPECT_EQ(log.count("Body not found, internal error!"), 1u);
  EXPECT_NE(heroState(), "dead");
  // Without the dust prefab (the data tree taken away) a strike still thuds.
  unmountDataFolders();
  addHammer({300, 300}, 4.0);
  visit(*scene->child(scene->childCount() - 1), "onStart");
  EXPECT_EQ(thuds(), 1u);
  EXPECT_TRUE(log.contains("Hammer dust not shown"));
  steps(30);
  EXPECT_EQ(dustIn(scene), nullptr);
}

TEST_F(HammerTest, ALevelFileKeepsItsFieldsAndNamesItsFunctionsByTheirIds) {
  Node* h = addHammer({300, 500}, 1.0);
  Table& r = record(h);
  setFieldValue(r, "attackTime", 0.5);
  r.set("length", 200);
  r.set("needTrigger", true);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* loaded = nodesWith(GAMEPLAY_HAMMER_TYPE)[0];
  UserComponent* c = comp(loaded, GAMEPLAY_HAMMER_TYPE);
  Table& back = *c->extraData();
  EXPECT_EQ(paramNumber(back, "attackTime"), 0.5);
  EXPECT_EQ(paramNumber(back, "elapsedTime"), 1.0);
  EXPECT_EQ(paramNumber(back, "idleTime"), 2);
  EXPECT_EQ(back.getNumber("length"), 200);
  EXPECT_TRUE(back.getBool("needTrigger"));
  const Permanents& p = PlutoPersist::permanents();
  const int64_t base = int64_t{GAMEPLAY_HAMMER_TYPE} * 100;
  EXPECT_EQ(p.idOf(Value(c->function("onStart"))), base + 1);
  EXPECT_EQ(p.idOf(Value(c->function("onUpdate"))), base + 2);
  EXPECT_EQ(p.idOf(Value(c->function("onTriggerOn"))), base + 5);
  EXPECT_EQ(p.idOf(Value(c->function("onTriggerOff"))), base + 6);
  const char* inOrder[] = {"Hammer.start",
                           "Hammer.update",
                           "Hammer.onBeginContact",
                           "Hammer.onPresolveContact",
                           "Hammer.onTriggerOn",
                           "Hammer.onTriggerOff",
                           "Hammer.changeToLockedAnimation",
                           "Hammer.changeToUnlockedAnimation",
                           "Hammer.determineSmash"};
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(p.idOf(Value(functions().find(inOrder[n - 1]))), base + n) << inOrder[n - 1];
  // Played from the file: its longer stroke, gated until a sender turns it on.
  visit(*level, "onStart");
  EXPECT_NEAR(loaded->position().y, 500 - 200 * 0.8, 1e-6);
  c->call("onTriggerOn");
  steps(stepsTo(3.75, 1.0) + 2);
  EXPECT_EQ(thuds(), 1u);
}

}  // namespace
}  // namespace quop::testing
