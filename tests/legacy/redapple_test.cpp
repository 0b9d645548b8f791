// The earlier red apple in small worlds: at a gap it turns back, leaps or walks off as its
// settings say; its animation set; an object without a fixture. And the art that the earlier
// actors' tables name, which must be in the data tree.
#include "engine/base/log.h"
#include "engine/scene/data_files.h"
#include "tests/legacy/legacy_world.h"

namespace quop::legacy_actor::testing {

using namespace pawn_fields;
using namespace enemy_fields;

namespace {

// Red apples are checked here from three sides: behaviour over many updates, the contents of a
// newly initialised component, and the art files. The ledge test lets the apple walk by itself and
// judges it by its path, its state and its velocity at take-off. The component tests read the
// record and call start and end directly, including on a node that lacks a fixture. The art test
// gathers names from several tables and loads them all through one BitmapSource.
class RedAppleTest : public LegacyWorldTest {};

// avoidTrap takes precedence: with both set the apple turns back, and leapOfFaith matters only
// once avoidTrap is off.
struct LedgeCase {
  const char* what;
  bool avoidTrap, leapOfFaith;
};

TEST_F(RedAppleTest, AtTheEndOfItsLedgeItTurnsBackOrLeapsOrWalksOff) {
  const LedgeCase cases[] = {
      {"the default: it turns back", true, true},
      {"a leap of faith", false, true},
      {"neither: it walks off", false, false},
  };
  for (const LedgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node* ledge = addGround(-300, 200, 0);
    // The apple starts 50 units from the edge at x 200 and walks 50 a second, so it arrives after
    // about one second. The 250 updates leave some three more for the turn, the leap or the fall.
    Node* apple = makeRedApple({150, -30.5});
    Table& r = recordOf(apple);
    AVOID_TRAP.set(r, c.avoidTrap);
    LEAP_OF_FAITH.set(r, c.leapOfFaith);
    // y grows downwards, so the lowest point is the largest y and the highest the smallest.
    double lowest = 0, highest = 0;
    bool leapt = false;
    for (int i = 0; i < 250; ++i) {
      steps(1);
      lowest = std::max(lowest, apple->position().y);
      highest = std::min(highest, apple->position().y);
      // Only the first update in JUMP is compared, while the velocity is still exactly that of the
      // take-off.
      if (stateOf(apple) == JUMP && !leapt) {
        leapt = true;
        EXPECT_EQ(vec(r, VELOCITY), (Vec2{PAWN_WALK_SPEED, -PAWN_JUMP_SPEED}));
        EXPECT_LT(apple->position().x, 200) << "from the ledge";
      }
    }
    if (c.avoidTrap) {
      EXPECT_EQ(DIRECTION.get(r), -1);
      EXPECT_NEAR(apple->position().y, -30, 2) << "still on its ledge";
      EXPECT_LT(apple->position().x, 200);
    } else if (c.leapOfFaith) {
      EXPECT_TRUE(leapt);
      // It rests at about -30, so the leap must take it above -120.
      EXPECT_LT(highest, -30 - 90) << "up in the air";
    } else {
      EXPECT_FALSE(leapt);
      EXPECT_GT(lowest, 100) << "off the edge and down";
    }
    // The next row builds at the same place, so this ledge and apple must be gone first.
    apple->release();
    ledge->release();
    steps(1);
  }
}

TEST_F(RedAppleTest, ItsComponentHoldsItsPartsAndSettings) {
  Node* apple = makeRedApple({0, -1000}, false, false);
  UserComponent* comp = appleOf(apple);
  Table& r = *comp->extraData();
  EXPECT_TRUE(std::dynamic_pointer_cast<RedapplePawn>(pawnOf(*comp)));
  EXPECT_TRUE(std::dynamic_pointer_cast<RedappleController>(controllerOf(*comp)));
  EXPECT_TRUE(LEAP_OF_FAITH.get(r));
  EXPECT_TRUE(AVOID_TRAP.get(r));
  EXPECT_EQ(COLLISION_SIGHT.get(r), 50);
  EXPECT_EQ(PATROL_SIGHT.get(r), 300);
  EXPECT_EQ(WALK_SPEED.get(r), 50);
  EXPECT_EQ(ANIMATION_SET.get(r)->length(), 22u);
  EXPECT_FALSE(comp->hasRenderFunction());
  for (const char* name : {"onStart", "onEnd", "onUpdate"}) EXPECT_TRUE(comp->function(name));
  // Idle animations it has none of: a standing red apple loads an empty name, quietly.
  comp->call("onStart");
  getPawn(*apple->gameObject())->loadAnimation(IDLE_1);
  EXPECT_TRUE(apple->gameObject()->get<BitmapSource>()->isEmpty());
}

TEST_F(RedAppleTest, ARedAppleWithoutAFixtureCannotStartOrEnd) {
  Node* n = scene->addChild(Node::create("no fixture"));
  UserComponent* comp = addUserComponent(*n->gameObject(), GAMEPLAY_REDAPPLE_TYPE);
  initRedAppleComponent(*comp);
  // Caught by hand rather than with EXPECT_THROW, because the message is compared too.
  try {
    startRedApple(*comp);
    ADD_FAILURE() << "started";
  } catch (const ProgrammingError& e) {
    EXPECT_STREQ(e.what(), "No fixture found, Pawn failed");
  }
  // Ending looks for the fixture as well, and throws even though the start never succeeded.
  EXPECT_THROW(endRedApple(*comp), ProgrammingError);
}

TEST_F(RedAppleTest, EveryPictureTheTablesNameIsInTheDataTree) {
  std::vector<std::string> names = playerAnimationSet();
  for (const std::string& n : redAppleAnimationSet()) names.push_back(n);
  for (int i = 1; i <= 12; ++i) names.push_back("data/gfx/" + std::string(tutorialFilename(i)));
  for (const char* bubble : {PROMPT_BUBBLE_1, PROMPT_BUBBLE_2})
    names.push_back("data/gfx/" + std::string(bubble));
  names.push_back(BANANA_DESCRIPTION);
  // The sizes are pinned because a shortened table would otherwise pass with fewer pictures
  // checked.
  EXPECT_EQ(playerAnimationSet().size(), 26u);
  EXPECT_EQ(redAppleAnimationSet().size(), 22u);
  Node* holder = scene->addChild(Node::create("art"));
  holder->gameObject()->add<Sprite>();
  auto* source = holder->gameObject()->add<BitmapSource>();
  for (const std::string& n : names) {
    // An empty name marks a state without a picture, so there is no file to look for.
    if (n.empty()) continue;
    EXPECT_TRUE(dataFileExists(n)) << n;
    EXPECT_TRUE(source->load(n)) << n;
    EXPECT_FALSE(source->isPlaceholder()) << n;
  }
}

}  // namespace
}  // namespace quop::legacy_actor::testing
