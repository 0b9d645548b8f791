// The fragile board: the hero landing on it breaks it after its crash time and falls; what
// presses it (the top side in the board's own terms, a hanging pawn, a loose body) and what
// does not; one countdown and one crack sound per board; boards without their parts; its
// fields and ids through a level file.
#include "mechanics/fragile_board.h"

#include <numbers>

#include "actor/actor_record.h"
#include "engine/base/time.h"
#include "mechanics/level_object.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

constexpr double kPi = std::numbers::pi;

// A board goes through three stages that the tests follow: pressed (started is set and the time
// counts), cracked (sound and art play), and fallen away (its body is disabled), after which the
// node is released when its art has played.
class FragileBoardTest : public MechanicsTest {
 protected:
  // The base has to set up the world first. The sound is loaded because cracks() counts how often
  // it was played.
  void SetUp() override {
    MechanicsTest::SetUp();
    loadSounds({"MECNIC_FRAGILE_break_1"});
  }
  Node* addBoard(Vec2 at, double rotation = 0) {
    Node* n = addBlock(at, 160, 24);
    n->transform()->setRotation(rotation);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load("data/gfx/fragile_board.yaml");
    add(n, GAMEPLAY_FRAGILEBOARD_TYPE, initFragileBoardComponent);
    return n;
  }
  static Table& record(Node* b) { return *comp(b, GAMEPLAY_FRAGILEBOARD_TYPE)->extraData(); }
  static size_t cracks() { return countOf(played(), "MECNIC_FRAGILE_break_1"); }
  // Hands one made-up contact to the board's own handler, which is there after onStart. The normal
  // points from the board into the other fixture, in world terms.
  static void touch(Node* board, Fixture& other, Vec2 normal) {
    ContactPoint p{board->position(), normal};
    fixture(board)->beginContact()(*fixture(board), other, ContactPoints(&p, 1), 0);
  }
  // Steps summed as the board sums them until more than `seconds` have been counted.
  static int stepsPast(double seconds, bool orEqual) {
    int n = 0;
    // Adds up the interval instead of dividing by it, because the rounded sum can reach a limit
    // one step early or late. With orEqual the count ends when the limit is reached, without it
    // only when it is passed: 0.6 is about 36 steps and 0.3 about 18.
    for (double t = 0; orEqual ? t < seconds : t <= seconds; t += FIXED_UPDATE_INTERVAL) ++n;
    return n;
  }
  // Clears the sound records along with the level, so that cracks() starts from zero for the next
  // case.
  void resetScene() {
    emptyLevel();
    audio().clearRecords();
  }
};

TEST_F(FragileBoardTest, TheHeroLandingOnItBreaksItAfterItsCrashTimeAndFalls) {
  addBoard({500, 400});
  ASSERT_NE(playFromFile(), nullptr);
  Node* board = nodesWith(GAMEPLAY_FRAGILEBOARD_TYPE)[0];
  BitmapSource& crack = *board->gameObject()->get<BitmapSource>();
  // Watches for the release, after which the board pointer must not be used.
  Handle<Node> alive(board);
  startPlay({480, 340});
  EXPECT_TRUE(crack.isPaused()) << "the crack waits at its first frame";
  ASSERT_GT(stepsUntil([&] { return record(board).getBool("started"); }, 60), 0);
  // Zero steps are accepted, since he may be walking already when the press is seen.
  ASSERT_GT(stepsUntil([&] { return heroState() == "walk"; }, 10), -1) << "standing on it";
  int toCrack = stepsUntil([] { return cracks() == 1; }, 60);
  EXPECT_NEAR(toCrack, stepsPast(0.6, true), 1) << "after the crash time";
  EXPECT_FALSE(crack.isPaused()) << "the crack plays";
  // Taken at the crack, while the board still carries him, to measure the fall against.
  double y = hero->position().y;
  // The board stays solid for another 0.3 seconds after the crack, and disabling its body is what
  // lets him through.
  int toFall = stepsUntil([&] { return !body(board)->enabled(); }, 60);
  EXPECT_NEAR(toFall, stepsPast(0.3, false), 1);
  EXPECT_FALSE(record(board).getBool("started"));
  int gone = stepsUntil([&] { return !alive; }, 60);
  EXPECT_GT(gone, 5) << "gone once the crack has played";
  steps(20);
  EXPECT_GT(hero->position().y, y + 20) << "falling through";
  EXPECT_EQ(cracks(), 1u);
}

// The normal is judged in the board's own frame. For a board turned by pi, the world normal (0, 1)
// becomes (0, -1), its own up, so the press counts. With 0.7 radians, about 40 degrees, the normal
// is (0.64, -0.76), still mostly up.
TEST_F(FragileBoardTest, ThePawnOnItsOwnTopSideOrHangingOrALooseBodyPressesIt) {
  struct Case {
    const char* what;
    double rotation;
    Vec2 normal;  // from the board into the other
    const char* who;
    bool pressed;
  } cases[] = {
      {"the hero landing", 0, {0, -1}, "hero", true},
      {"the hero 40 degrees off its up", 0, {std::sin(0.7), -std::cos(0.7)}, "hero", true},
      {"the hero at its side", 0, {1, 0}, "hero", false},
      {"the hero's head under it", 0, {0, 1}, "hero", false},
      {"under a board turned upside down", kPi, {0, 1}, "hero", true},
      {"on a board turned upside down", kPi, {0, -1}, "hero", false},
      {"the hero hanging from its edge", 0, {1, 0}, "hanging hero", true},
      {"his jump-bottom sensor", 0, {0, -1}, "hero sensor", false},
      {"a loose body from below", 0, {0, 1}, "dynamic", true},
      {"a moving platform", 0, {0, -1}, "kinematic", false},
      {"a static block", 0, {0, -1}, "static", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* board = addBoard({300, 300}, c.rotation);
    // The hero is put far from the board and nothing is stepped before the touch, so the contact
    // made by hand is the one that decides.
    hero = create_player(scene, 1000, 0, 1, false);
    visit(*scene, "onStart");
    std::string who = c.who;
    Fixture* other = hero->gameObject()->get<Fixture>();
    if (who == "hanging hero") {
      Node* ledge = addBlock({1100, 0}, 50, 50);
      // The hang state is given what he hangs from and the two points that pin him there. The
      // check below makes sure he really entered it, or the case would test a standing hero.
      auto info = Table::make();
      info->set("game_object", Value(ledge->gameObject()));
      info->set("pinPoint", Value(actor::makeVec({0, 0})));
      info->set("refPoint", Value(actor::makeVec({10, 0})));
      get_pawn(hero->gameObject())->gotoState(actor::state(actor::HANG), Value(info));
      ASSERT_EQ(heroState(), "hang");
    }
    // This sensor belongs to the hero but is not his body, so it has to be refused although the
    // normal points up.
    if (who == "hero sensor")
      other = findFixtureByTag(*hero->gameObject(), PLAYER_JUMPBOTTOMSENSOR_TYPE);
    if (who == "dynamic") other = fixture(addBox({0, 0}, 10, 10, BodyType::Dynamic));
    if (who == "kinematic") other = fixture(addBox({0, 0}, 10, 10, BodyType::Kinematic));
    if (who == "static") other = fixture(addBox({0, 0}, 10, 10, BodyType::Static));
    touch(board, *other, c.normal);
    EXPECT_EQ(record(board).getBool("started"), c.pressed);
    // Each case needs a board that has not been pressed, and a hero in his first state.
    resetScene();
  }
}

TEST_F(FragileBoardTest, ASecondPressChangesNothingAndItCracksOnce) {
  Node* board = addBoard({300, 300});
  // Short, but long enough for a second press to fall inside the countdown.
  setFieldValue(record(board), "crashTime", 0.2);
  hero = create_player(scene, 1000, 0, 1, false);
  visit(*scene, "onStart");
  Fixture& heroBody = *hero->gameObject()->get<Fixture>();
  touch(board, heroBody, {0, -1});
  // Eight steps are about 0.13 seconds, past the 0.1 checked below and still short of the crash
  // time of 0.2.
  steps(8);
  double counted = record(board).getNumber("elapsedTime");
  EXPECT_GT(counted, 0.1);
  touch(board, heroBody, {0, -1});
  // Presses can arrive through begin-contact and through pre-solve, so both are tried. No step
  // lies between, so the counted time must be exactly the same, while a restart would set it back.
  fixture(board)->preSolve()(*fixture(board), heroBody, {}, 0);
  EXPECT_EQ(record(board).getNumber("elapsedTime"), counted) << "the countdown goes on";
  ASSERT_GT(stepsUntil([&] { return !body(board)->enabled(); }, 60), 0);
  // The body is off but the node is still there until its art has played, so the handler can still
  // be called and must not start a new countdown.
  touch(board, heroBody, {0, -1});
  EXPECT_FALSE(record(board).getBool("started")) << "broken for good";
  Handle<Node> alive(board);
  ASSERT_GT(stepsUntil([&] { return !alive; }, 60), 0);
  EXPECT_EQ(cracks(), 1u);
}

TEST_F(FragileBoardTest, ABoardWithoutItsPartsDoesWhatItCan) {
  // No body: it cracks but nobody falls; no bitmap source: it is never released.
  Node* n = scene->addChild(Node::create("plain board"));
  n->setPosition({300, 300});
  // A fixture without a body is enough for the handler to be attached and called.
  n->gameObject()->add<Fixture>(nullptr);
  add(n, GAMEPLAY_FRAGILEBOARD_TYPE, initFragileBoardComponent);
  Handle<Node> plain(n);
  hero = create_player(scene, 1000, 0, 1, false);
  visit(*scene, "onStart");
  touch(n, *hero->gameObject()->get<Fixture>(), {0, -1});
  // Two seconds, well past the crash time and the fall that follows it, so a release would have
  // happened by now.
  steps(120);
  EXPECT_EQ(cracks(), 1u);
  EXPECT_TRUE(plain);
  EXPECT_FALSE(record(n).getBool("started"));
  // No fixture: its error, and nothing else breaks.
  EXPECT_EQ(errorsOfBareObject(GAMEPLAY_FRAGILEBOARD_TYPE, initFragileBoardComponent, {"onStart"},
                               "No physics fixture attached. Fragile board cannot proceed."),
            1u);
  // Lets the object without a fixture be updated for a while after its failed start.
  steps(5);
}

TEST_F(FragileBoardTest, ALevelFileKeepsItsCrashTimeAndNamesItsFunctionsByTheirIds) {
  Node* b = addBoard({300, 300});
  // Unlike the 0.6 that a new board counts to, so a value lost in the file would show.
  setFieldValue(record(b), "crashTime", 1.5);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent& c = *comp(nodesWith(GAMEPLAY_FRAGILEBOARD_TYPE)[0], GAMEPLAY_FRAGILEBOARD_TYPE);
  EXPECT_EQ(paramNumber(*c.extraData(), "crashTime"), 1.5);
  visit(*level, "onStart");
  const Permanents& p = PlutoPersist::permanents();
  // Widened before the multiplication, so the product is worked out in the 64 bits that the ids
  // have.
  const int64_t base = int64_t{GAMEPLAY_FRAGILEBOARD_TYPE} * 100;
  // The place in this list gives the id: the first is the base plus 1, the last the base plus 5.
  // Reordering it would test the wrong numbers.
  const char* inOrder[] = {"FragileBoard.start", "FragileBoard.onBeginContact",
                           "FragileBoard.update", "FragileBoard.onAnimationEnd",
                           "FragileBoard.onPresolve"};
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(p.idOf(Value(functions().find(inOrder[n - 1]))), base + n) << inOrder[n - 1];
  // The release at the end of the crack depends on this function being set on the component
  // itself, not just registered under its name.
  EXPECT_EQ(c.function("onAnimationEnd"), functions().find("FragileBoard.onAnimationEnd"));
}

}  // namespace
}  // namespace quop::testing
