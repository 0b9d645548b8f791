// The first-time tutorial cards over a level: what each card holds, how the level waits
// behind an open card, the ways it is dismissed (once), the key-handler stack around it, and
// that a level plays the same after a card as without one.
#include <fstream>
#include <sstream>

#include "core/constants.h"
#include "core/display.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "hud/pause_ui.h"
#include "hud/tutorial_card.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "tests/hud/hud_fixture.h"
#include "ui/common_dialog.h"
#include "ui/key_handler_stack.h"

namespace quop {
namespace {

using testing::HudTest;

class TutorialCardTest : public HudTest {
 protected:
  TutorialCardTest() { cardsSeen = false; }
  // Level (e, l) entered with its tour, as the level grid enters it; true once its scene is
  // current.
  bool enterWithTour(int e, int l) { return enter(e, l, true); }
  static const IngameTutorial& card() { return *ingameTutorial(); }
  static Node* overlay() { return ingameTutorial() ? ingameTutorial()->node() : nullptr; }
  static void post(EventType type, double x = 0, double y = 0, int keycode = 0) {
    Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.keycode = keycode;
    director().postEvent(e);
  }
  // Where a point of the design screen lies on the display.
  static Vec2 screenAt(double x, double y) { return director().hudToScreen({x, y}); }
};

TEST_F(TutorialCardTest, EachCardHoldsItsPictureAndHintsByLanguageAndEdition) {
  using C = TutorialCardContents;
  const std::string hold = TUTORIAL_FINGER_HOLD_PICTURE, tap = TUTORIAL_FINGER_TAP_PICTURE;
  struct Case {
    int index;
    bool chinese, desktop;
    std::optional<C> want;
  };
  const std::vector<Case> cases = {
      {1, false, false, C{"UI/tutorial/tutorial_1.yaml", std::nullopt, tap, false}},
      {1, false, true, C{"UI/tutorial/tutorial_1_pcmac.yaml", std::nullopt, tap, false}},
      {1, true, true, C{"UI/tutorial/tutorial_1_pcmac.yaml", std::nullopt, tap, false}},
      {2, false, true, C{"UI/tutorial/tutorial_2.yaml", std::nullopt, tap, true}},
      {3, false, false, C{"UI/tutorial/tutorial_3.yaml", hold, tap, true}},
      {3, true, false,
       C{"UI/tutorial/tutorial_3.yaml", TUTORIAL_FINGER_HOLD_PICTURE_ZH, tap, true}},
      {4, true, false, C{"UI/tutorial/tutorial_4.yaml", std::nullopt, std::nullopt, false}},
      {9, true, false, C{"UI/tutorial/tutorial_9.yaml", hold, std::nullopt, true}},  // no zh hold
      {11, false, false, C{"UI/tutorial/tutorial_11.yaml", std::nullopt, std::nullopt, true}},
      {13, false, true, C{"UI/tutorial/tutorial_13.yaml", std::nullopt, std::nullopt, false}},
      {14, true, true, C{"UI/tutorial/tutorial_14.yaml", std::nullopt, std::nullopt, false}},
      {0, false, false, std::nullopt},
      {15, false, false, std::nullopt},
      {-3, true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "card " << c.index << " zh " << c.chinese << " desktop " << c.desktop);
    std::optional<C> got = tutorialCardContents(c.index, c.chinese, c.desktop);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->picture, c.want->picture);
    EXPECT_EQ(got->fingerHold, c.want->fingerHold);
    EXPECT_EQ(got->fingerTap, c.want->fingerTap);
    EXPECT_EQ(got->ownPicturePlacement, c.want->ownPicturePlacement);
  }
}

TEST_F(TutorialCardTest, ABuiltCardDrawsItsHintsOverItsPictureAndMovesOwnPlacements) {
  startGame();
  Vec2 defaultAt;
  for (int index = 1; index <= INGAME_TUTORIAL_COUNT; ++index) {
    SCOPED_TRACE(index);
    TutorialFramePtr f = createTutorialFrame(index);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->index, index);
    EXPECT_EQ(f->descFilename(), TUTORIAL_FRAME_PICTURE);
    ASSERT_TRUE(f->pic);
    EXPECT_EQ(f->pic->node()->parent(), f->node());
    // Picture, holding finger, tapping finger: each drawn over the one before.
    int z = f->pic->getZ();
    for (auto* hint : {&f->fingerHold, &f->fingerTap}) {
      if (!*hint) continue;
      EXPECT_EQ((*hint)->node()->parent(), f->node());
      EXPECT_GT((*hint)->getZ(), z);
      z = (*hint)->getZ();
    }
    if (index == 1) defaultAt = f->pic->getPos();
    const bool own = index == 2 || index == 3 || index == 9 || index == 11;
    EXPECT_EQ(f->pic->getPos() != defaultAt, own);
    destroyTutorialFrame(*f);
    EXPECT_FALSE(f->pic || f->fingerTap || f->fingerHold);
    EXPECT_TRUE(f->node()->children().empty());
    f->cleanup();
  }
  EXPECT_FALSE(createTutorialFrame(15));
}

TEST_F(TutorialCardTest, AnUnseenCardHoldsTheLevelStillUntilItGoesThenTheTourStarts) {
  startGame();
  const size_t before = keyHandlerDepth();
  ASSERT_TRUE(enterWithTour(1, 1));
  ASSERT_TRUE(isIngameTutorialOpen());
  EXPECT_EQ(card().tutorialFrame->index, 1);
  EXPECT_EQ(overlay()->parent(), &director().hud());
  EXPECT_EQ(overlay()->zOrder(), TUTORIAL_OVERLAY_Z);
  EXPECT_EQ(keyHandlerDepth(), before + 2);  // the HUD's and the card's
  // The mask widget (a desktop) under the card, black at 0.65, over the whole screen.
  ASSERT_TRUE(card().bgMask);
  EXPECT_EQ(card().bgMask->node()->parent(), overlay());
  EXPECT_LT(card().bgMask->getZ(), card().tutorialFrame->getZ());
  EXPECT_NEAR(card().bgMask->sprite()->alpha(), 0.65, 1e-6);
  EXPECT_FALSE(card().screenMaskBitmapEx);
  stepN(120);  // two seconds: nothing starts behind the card
  EXPECT_TRUE(isIngameTutorialOpen());
  EXPECT_FALSE(GameArbiter::cameratourState());
  EXPECT_FALSE(physicsWorld().enabled());
  EXPECT_FALSE(isTutorialPlayed(1));

  tapKey(KEY_SPACE);
  EXPECT_FALSE(isIngameTutorialOpen());
  EXPECT_TRUE(isTutorialPlayed(1));
  EXPECT_TRUE(GameArbiter::cameratourState());
  EXPECT_EQ(keyHandlerDepth(), before + 1);  // the HUD's again
  step();
  for (const auto& n : director().hud().children()) EXPECT_NE(n->zOrder(), TUTORIAL_OVERLAY_Z);
}

TEST_F(TutorialCardTest, EveryWayOfDismissingWorksOnceAndClaimsWhatItTakes) {
  struct Case {
    const char* what;
    std::function<void()> input;
  };
  const std::vector<Case> cases = {
      {"a key pressed", [] { post(EventType::KeyDown, 0, 0, KEY_ENTER); }},
      {"a key released that was pressed before the card",
       [] { post(EventType::KeyUp, 0, 0, KEY_SPACE); }},
      {"a click in the sky",
       [] {
         Vec2 s = screenAt(100, 700);
         post(EventType::MouseButtonDown, s.x, s.y);
       }},
      {"a touch along the top edge, above the screen",
       [] {
         Vec2 s = screenAt(500, -40);
         post(EventType::TouchBegin, s.x, s.y);
       }},
      {"the close button",
       [] {
         Button& b = *ingameTutorial()->tutorialCloseButton;
         Vec2 s = director().hudToScreen(b.node()->worldPosition() +
                                         Vec2{b.getRect().x / 2, b.getRect().y / 2});
         post(EventType::MouseButtonDown, s.x, s.y);
         post(EventType::MouseButtonUp, s.x, s.y);
       }},
      {"a click and a key in one update",
       [] {
         Vec2 s = screenAt(500, 400);
         post(EventType::MouseButtonDown, s.x, s.y);
         post(EventType::KeyDown, 0, 0, KEY_SPACE);
         post(EventType::KeyUp, 0, 0, KEY_SPACE);
       }},
  };
  startGame();
  ASSERT_TRUE(enter(1, 5));  // a level in play, so that a missed event would tap the hero
  const size_t depth = keyHandlerDepth();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setTutorialPlayed(2, false);
    int dismissed = 0;
    openIngameTutorial(2, [&] { ++dismissed; });
    ASSERT_TRUE(isIngameTutorialOpen());
    const int taps = GameArbiter::getTapCount();
    c.input();
    stepN(2);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(isIngameTutorialOpen());
    EXPECT_TRUE(isTutorialPlayed(2));
    EXPECT_EQ(keyHandlerDepth(), depth);
    // The events that dismissed the card went no further than the card; a release after it
    // is the level's, as any release.
    if (std::string(c.what).find("key") == std::string::npos) {
      EXPECT_EQ(GameArbiter::getTapCount(), taps);
    }
  }
}

TEST_F(TutorialCardTest, ScreensPushedAboveTheCardKeepTheirKeysAndTheStackComesBack) {
  startGame();
  ASSERT_TRUE(enterWithTour(1, 2));
  ASSERT_TRUE(isIngameTutorialOpen());
  const size_t withCard = keyHandlerDepth();

  // The window loses focus: the level waits behind the card anyway, no menu opens.
  Event out;
  out.type = EventType::DisplaySwitchOut;
  director().postEvent(out);
  stepN(30);
  EXPECT_FALSE(pauseUI());
  EXPECT_EQ(keyHandlerDepth(), withCard);

  // A dialog above the card: the card goes, the dialog keeps the keys, then closes.
  auto dialog = std::make_shared<CommonDialog>("Above the card", "OK");
  dialog->go();
  stepN(30);
  ASSERT_EQ(keyHandlerDepth(), withCard + 1);
  TutorialFrame& frame = *ingameTutorial()->tutorialFrame;
  dismissIngameTutorial(frame, ingameTutorial()->dismissCallback);
  EXPECT_FALSE(isIngameTutorialOpen());
  EXPECT_EQ(keyHandlerDepth(), withCard);
  tapKey(KEY_ENTER);  // the dialog's key: OK, and nothing on a card that is gone
  stepN(2);
  EXPECT_EQ(keyHandlerDepth(), withCard - 1);  // the HUD's alone
  // The level went on: the dialog's OK ends every running action, the tour among them.
  EXPECT_TRUE(physicsWorld().enabled());
}

TEST_F(TutorialCardTest, ASeenCardShowsNoMoreOnRestartOrOnANewVisit) {
  startGame();
  ASSERT_TRUE(enterWithTour(1, 3));
  ASSERT_TRUE(isIngameTutorialOpen());
  tapKey(KEY_SPACE);
  ASSERT_TRUE(GameArbiter::reloadCurrentLevel(true, doHudBeforeCameratour, doHudAfterCameratour));
  ASSERT_TRUE(stepsUntilLevel());
  EXPECT_FALSE(isIngameTutorialOpen());
  EXPECT_TRUE(GameArbiter::cameratourState());
  // Entered again later: the tour at once.
  ASSERT_TRUE(enterWithTour(1, 3));
  EXPECT_FALSE(isIngameTutorialOpen());
  EXPECT_TRUE(GameArbiter::cameratourState());
  // A level without a tour (the play runner's) opens no card, seen or not.
  ASSERT_TRUE(enter(1, 4));
  EXPECT_FALSE(isIngameTutorialOpen());
  EXPECT_FALSE(isTutorialPlayed(4));
  EXPECT_TRUE(physicsWorld().enabled());
}

TEST_F(TutorialCardTest, OnTouchScreensTheOverlayTilesTheMaskItselfAndLetsItsBitmapGo) {
  device().set("touch", "1");
  device().set("highDensity", "1");
  startGame();
  ASSERT_EQ(displayConstants().DISPLAY_RES, RES_IPHONE_960);
  ASSERT_TRUE(enter(1, 5));
  // Others share the picture (the HUD's own masks): the card lets go of its holds only.
  std::weak_ptr<Bitmap> bitmap =
      resources().bitmap(displayConstants().BITMAP_FOLDER + TUTORIAL_MASK_BITMAP);
  const long heldBefore = bitmap.use_count();
  openIngameTutorial(4, {});
  ASSERT_TRUE(isIngameTutorialOpen());
  EXPECT_FALSE(card().bgMask);
  ASSERT_TRUE(card().screenMaskBitmapEx);
  Sprite* s = card().sprite.get();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->tiling());
  EXPECT_EQ(s->drawSize(), UDIM(1, 1));
  EXPECT_NEAR(s->alpha(), 0.65, 1e-6);
  EXPECT_EQ(card().screenMaskBitmapEx, bitmap.lock());
  EXPECT_GT(bitmap.use_count(), heldBefore);
  post(EventType::TouchBegin, 10, 10);  // no keys reach a card on a touch screen
  stepN(2);
  EXPECT_FALSE(isIngameTutorialOpen());
  EXPECT_EQ(bitmap.use_count(), heldBefore);
}

TEST_F(TutorialCardTest, OnA16By9TouchScreenTheMaskIsAWidget) {
  device().set("touch", "1");
  device().set("highDensity", "1");
  device().set("tallPhone", "1");
  startGame();
  ASSERT_EQ(displayConstants().DISPLAY_RES, RES_16_9_768_1536);
  ASSERT_TRUE(enter(1, 5));
  openIngameTutorial(4, {});
  ASSERT_TRUE(card().bgMask);
  EXPECT_FALSE(card().screenMaskBitmapEx);
}

TEST_F(TutorialCardTest, ACardThatCannotBeShowsNothingAndTheLevelGoesOn) {
  startGame();
  ASSERT_TRUE(enter(1, 5));
  int called = 0;
  openIngameTutorial(15, [&] { ++called; });
  EXPECT_FALSE(isIngameTutorialOpen());
  EXPECT_EQ(called, 1);
}

TEST_F(TutorialCardTest, ACardOpenWhenItsLevelGoesGoesWithItAndTakesItsKeys) {
  startGame();
  const size_t before = keyHandlerDepth();
  ASSERT_TRUE(enterWithTour(1, 7));
  ASSERT_TRUE(isIngameTutorialOpen());
  director().replaceScene(Node::create("elsewhere"));
  stepN(2);
  EXPECT_FALSE(isIngameTutorialOpen());
  EXPECT_FALSE(isTutorialPlayed(5));
  EXPECT_EQ(keyHandlerDepth(), before);
}

// Where everything of the level stands after a number of play steps, with the taps of its
// recorded solution counted from the step the tour ended.
struct PlayTrace {
  std::vector<Vec2> places;
  int stars = 0, coins = 0;
};

TEST_F(TutorialCardTest, AfterTheCardALevelPlaysAsItWouldWithoutOne) {
  auto recordedTaps = [](const std::string& level) {
    const char* source = std::getenv("QUOP_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : "..") + "/content/levels/" + level + ".taps");
    std::string line, all;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#') all += line;
    std::vector<std::pair<int, int>> taps;
    std::stringstream ss(all);
    for (std::string item; std::getline(ss, item, ',');) {
      const size_t colon = item.find(':');
      const int press = std::stoi(item.substr(0, colon));
      taps.push_back(
          {press, colon == std::string::npos ? press : std::stoi(item.substr(colon + 1))});
    }
    return taps;
  };
  auto play = [&](int e, int l, bool seen) {
    startGame();
    if (seen) setTutorialPlayed(*GameArbiter::tutorialCardOf(e, l), true);
    EXPECT_TRUE(enterWithTour(e, l));
    if (!seen) {
      EXPECT_TRUE(isIngameTutorialOpen());
      stepN(30);
      tapKey(KEY_SPACE);
    }
    EXPECT_FALSE(isIngameTutorialOpen());
    stepN(20);
    EXPECT_TRUE(GameArbiter::cameratourState());
    tapKey(KEY_SPACE);  // the tour ends, play begins
    const auto taps = recordedTaps(std::to_string(e) + "-" + std::to_string(l));
    for (int s = 0; s < 500; ++s) {
      for (const auto& t : taps) {
        if (t.first == s) key(EventType::KeyDown, KEY_SPACE);
        if (t.second == s) key(EventType::KeyUp, KEY_SPACE);
      }
      step();
    }
    PlayTrace trace;
    for (const auto& child : director().currentScene()->children())
      trace.places.push_back(child->worldPosition());
    trace.stars = GameArbiter::getStarCount();
    trace.coins = GameArbiter::getCurrentLevelCoinCount();
    // A fresh engine and documents folder for the next run.
    TearDown();
    SetUp();
    return trace;
  };
  // A crank and a door; ghost bridges and moving platforms.
  for (auto [e, l] : {std::pair{2, 11}, std::pair{901, 1}}) {
    SCOPED_TRACE(::testing::Message() << e << "-" << l);
    const PlayTrace without = play(e, l, true);
    const PlayTrace with = play(e, l, false);
    EXPECT_EQ(with.stars, without.stars);
    EXPECT_EQ(with.coins, without.coins);
    ASSERT_EQ(with.places.size(), without.places.size());
    for (size_t i = 0; i < with.places.size(); ++i) {
      EXPECT_NEAR(with.places[i].x, without.places[i].x, 1e-6) << "child " << i;
      EXPECT_NEAR(with.places[i].y, without.places[i].y, 1e-6) << "child " << i;
    }
    EXPECT_GT(without.coins + without.stars, 0) << "the taps played the level";
    EXPECT_FALSE(without.places.empty());
  }
}

}  // namespace
}  // namespace quop
