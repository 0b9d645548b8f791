// The title's help gallery: paged by keys (silent and still at its ends, stepping from the
// card last chosen by key after a swipe), dragged with its rubber band past the ends, shown
// and hidden through the menu-state stack with one key handler at most, left by the pad's A
// or Backspace, and built and destroyed without leaving anything behind.
#include <fstream>
#include <sstream>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "engine/audio/audio.h"
#include "engine/services/analytics.h"
#include "hud/title_tutorial.h"
#include "tests/hud/hud_fixture.h"
#include "ui/key_handler_stack.h"
#include "ui/swipe_pager.h"
#include "ui/ui_stack.h"

namespace quop {
namespace {

using namespace gallery;

class TitleTutorialTest : public testing::HudTest {
 protected:
  // The game's modules without the title; a stand-in scene and the title's state at the
  // bottom of the stack, and the gallery built as the title's entry builds it.
  void startGallery() {
    runStartup(gameModules(), false);
    director().resumeInput();
    director().replaceScene(Node::create("title stand-in"));
    step();
    UIStack::push(MS_TITLE);
    shopCalls = 0;
    functions().define(GALLERY_ENTER_SHOP, [this](CallArgs) -> Value {
      ++shopCalls;
      return {};
    });
    AudioManager::load("data/sfx/menu_010_wood.wav", "UI_click");
    AudioManager::load("data/sfx/menu_010_wood.wav", "UI_cancel");
    createTitleTutorial();
    depthBefore = keyHandlerDepth();
  }
  // A new gallery in place of the last, with the sound records cleared.
  void freshGallery() {
    destroyTitleTutorial();
    createTitleTutorial();
    shopCalls = 0;
    audio().clearRecords();
  }
  // Help pressed on the title.
  static void pushHelp() {
    auto on = [](std::optional<int>) { animateTutorialOn(); };
    auto off = [](std::optional<int>) { animateTutorialOff(); };
    UIStack::push(MS_HELP, on, off, on, off);
  }
  void settle() { stepN(60); }
  static TutorialUI& ui() { return *tutorialUI(); }
  static EpisodeLayer& layer() { return *ui().tutorialLayer; }
  static double pitch() { return tutorialButtonSpace * UDIM(1, 0).x; }
  static int clicks() {
    int n = 0;
    for (const AudioRecord& r : audio().records(AudioRecord::Kind::PlayEffect))
      n += r.name == "UI_click";
    return n;
  }
  static void pointer(EventType type, double x, double y) {
    Event e;
    e.type = type;
    const Vec2 s = director().hudToScreen({x, y});
    e.x = s.x;
    e.y = s.y;
    director().dispatchEvent(e);
  }
  // A drag from (x, 400) by dx in ten moves, then the release where it stopped; all in one
  // instant, so the strip has no speed to drift with.
  void drag(double x, double dx) {
    pointer(EventType::MouseButtonDown, x, 400);
    for (int i = 1; i <= 10; ++i) pointer(EventType::MouseAxes, x + dx * i / 10, 400);
    dragEndX = layer().getPos().x;
    pointer(EventType::MouseButtonUp, x + dx, 400);
  }
  static std::string lastAnalyticsLine() {
    std::ifstream in(analytics().file());
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }

  size_t depthBefore = 0;
  int shopCalls = 0;
  double dragEndX = 0;
};

TEST_F(TitleTutorialTest, TheGalleryHoldsTheFirstTwelveCardsOnAStripAboveTheScreen) {
  startGallery();
  ASSERT_EQ(ui().tutorialButtons.size(), size_t(TUTORIAL_COUNT));
  ASSERT_EQ(ui().episodeList.size(), size_t(TUTORIAL_COUNT));
  for (int i = 1; i <= TUTORIAL_COUNT; ++i) {
    const TutorialFrame& card = *ui().tutorialButtons[i - 1];
    EXPECT_EQ(card.index, i);
    EXPECT_EQ(card.node()->parent(), layer().node());
    EXPECT_NEAR(card.getPos().x, UDIM(tutorialButtonCenterX, 0).x + (i - 1) * pitch(), 1e-6);
    EXPECT_EQ(ui().episodeList[i - 1]->node()->parent(), card.node());
  }
  // Hidden: one screen height up, the highlights off, no key handler.
  EXPECT_NEAR(layer().getPos().y, -UDIM(0, 1).y, 1e-6);
  EXPECT_LT(ui().backButton->getPos().y, 0);
  EXPECT_EQ(keyHandlerDepth(), depthBefore);
  // BACK under the strip, the swipe layer over both.
  EXPECT_LT(ui().backButton->getZ(), layer().getZ());
  EXPECT_LT(layer().getZ(), ui().swipeLayer->getZ());
}

TEST_F(TitleTutorialTest, KeysPageOneCardAtATimeSilentAndStillAtTheEnds) {
  struct Case {
    const char* what;
    std::vector<int> keys;                 // 0: three drags of one card each in between
    int cursor, layerCard, steps, clicks;  // steps: the strip's x in card pitches to the left
  };
  const std::vector<Case> cases = {
      {"LEFT on card 1", {KEY_LEFT}, 1, 1, 0, 0},
      {"RIGHT twice", {KEY_RIGHT, KEY_RIGHT}, 3, 3, 2, 2},
      {"RIGHT then LEFT", {KEY_RIGHT, KEY_LEFT}, 1, 1, 0, 2},
      {"RIGHT on card 12", std::vector<int>(12, KEY_RIGHT), TUTORIAL_COUNT, TUTORIAL_COUNT,
       TUTORIAL_COUNT - 1, TUTORIAL_COUNT - 1},
      // After a swipe the cursor is still on the card chosen by key (2); RIGHT goes to card 3
      // and moves the strip one pitch back from card 5, where it stands.
      {"RIGHT after a swipe", {KEY_RIGHT, 0, KEY_RIGHT}, 3, 3, 3, 2},
      {"LEFT after a swipe", {KEY_RIGHT, 0, KEY_LEFT}, 1, 1, 3, 2},
      {"LEFT after a swipe from card 1", {0, KEY_LEFT}, 1, 4, 3, 0},
  };
  startGallery();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshGallery();
    pushHelp();
    settle();
    audio().clearRecords();
    for (int k : c.keys) {
      if (k == 0) {
        for (int d = 0; d < 3; ++d) {
          drag(800, -pitch());
          settle();
        }
      } else {
        key(EventType::KeyDown, k);
        key(EventType::KeyUp, k);
      }
      settle();
    }
    EXPECT_EQ(ui().curEpisodeIdx, c.cursor);
    EXPECT_EQ(layer().getCurrentEpisodeButtonIndex(), c.layerCard);
    EXPECT_NEAR(layer().getPos().x, -c.steps * pitch(), 1e-6);
    EXPECT_EQ(clicks(), c.clicks);
    for (int i = 1; i <= TUTORIAL_COUNT; ++i)
      EXPECT_EQ(ui().episodeList[i - 1]->node()->enabled(), i == c.cursor) << "highlight " << i;
    UIStack::pop();
    settle();
  }
}

TEST_F(TitleTutorialTest, KeysWaitWhileTheStripMovesByKey) {
  startGallery();
  pushHelp();
  settle();
  tapKey(KEY_RIGHT);
  step();
  ASSERT_TRUE(layer().isInMoving());
  tapKey(KEY_RIGHT);  // ignored: the strip is on its way
  settle();
  EXPECT_EQ(ui().curEpisodeIdx, 2);
  EXPECT_NEAR(layer().getPos().x, -pitch(), 1e-6);
}

TEST_F(TitleTutorialTest, ADragPastTheEndsMovesAtHalfTheTravelAndSnapsBack) {
  startGallery();
  pushHelp();
  settle();
  drag(300, 200);
  EXPECT_NEAR(dragEndX, 100, 1e-6);  // half the pointer's travel beyond card 1
  settle();
  EXPECT_NEAR(layer().getPos().x, 0, 1e-6);
  EXPECT_EQ(layer().getCurrentEpisodeButtonIndex(), 1);
  // Past card 12: the strip's bound lies a little beyond it, then the band halves.
  for (int i = 1; i < TUTORIAL_COUNT; ++i) {
    tapKey(KEY_RIGHT);
    settle();
  }
  const double bound = UDIM(tutorialBoundaryLeft, 0).x, at = layer().getPos().x;
  ASSERT_GT(at, bound);
  drag(900, -400);
  EXPECT_NEAR(dragEndX, bound + (at - 400 - bound) * 0.5, 1e-6);
  settle();
  EXPECT_EQ(layer().getCurrentEpisodeButtonIndex(), TUTORIAL_COUNT);
  EXPECT_NEAR(layer().getPos().x, -(TUTORIAL_COUNT - 1) * pitch(), 1e-6);
}

TEST_F(TitleTutorialTest, BackByTheAButtonBackspaceOrClickAndTheShopByR2) {
  struct Case {
    const char* what;
    std::function<void(TitleTutorialTest&)> input;
    bool back;
    int shop;
  };
  const std::vector<Case> cases = {
      {"the pad's A", [](TitleTutorialTest&) { tapKey(OUYA_KEY_A); }, true, 0},
      {"Backspace", [](TitleTutorialTest&) { tapKey(KEY_BACKSPACE); }, true, 0},
      {"a click on BACK", [](TitleTutorialTest&) { tutorialUI()->backButton->press(); }, true, 0},
      {"R2", [](TitleTutorialTest&) { tapKey(OUYA_KEY_R2); }, false, 1},
      {"Enter does nothing", [](TitleTutorialTest&) { tapKey(KEY_ENTER); }, false, 0},
      {"a key-down of A does nothing",
       [](TitleTutorialTest&) { key(EventType::KeyDown, OUYA_KEY_A); }, false, 0},
  };
  startGallery();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshGallery();
    pushHelp();
    settle();
    c.input(*this);
    settle();
    EXPECT_EQ(UIStack::getTop(), c.back ? MS_TITLE : MS_HELP);
    EXPECT_EQ(shopCalls, c.shop);
    EXPECT_EQ(keyHandlerDepth(), depthBefore + (c.back ? 0 : 1));
    if (c.back) {
      EXPECT_NEAR(layer().getPos().y, -UDIM(0, 1).y, 1e-6);
    }
    if (c.shop) {
      EXPECT_NE(lastAnalyticsLine().find("EnterShop\tfrom tutorial"), std::string::npos);
    }
    if (!c.back) UIStack::pop();
    settle();
  }
}

TEST_F(TitleTutorialTest, AnADuringTheDropLeavesAtOnceFromTheEnd) {
  startGallery();
  pushHelp();
  stepN(3);
  tapKey(OUYA_KEY_A);
  EXPECT_EQ(UIStack::getTop(), MS_TITLE);
  settle();
  EXPECT_NEAR(layer().getPos().y, -UDIM(0, 1).y, 1e-6);
  EXPECT_EQ(keyHandlerDepth(), depthBefore);
  EXPECT_FALSE(ui().backButton->isEnabled());
}

TEST_F(TitleTutorialTest, ManyVisitsKeepOneHandlerAndTheCardShownLast) {
  startGallery();
  for (int i = 0; i < 10; ++i) {
    pushHelp();
    stepN(i % 3 == 0 ? 2 : 60);  // some visits leave before the drop has ended
    EXPECT_EQ(keyHandlerDepth(), depthBefore + 1);
    if (i == 4) {
      tapKey(KEY_RIGHT);
      settle();
    }
    UIStack::pop();
    settle();
    EXPECT_EQ(keyHandlerDepth(), depthBefore);
  }
  // Shown again: the cursor and its highlight on the card the strip shows.
  pushHelp();
  settle();
  EXPECT_EQ(ui().curEpisodeIdx, 2);
  EXPECT_TRUE(ui().episodeList[1]->node()->enabled());
  EXPECT_NEAR(layer().getPos().y, 0, 1e-6);
  EXPECT_NEAR(ui().backButton->getPos().y, galleryBackRest().y, 1e-6);
  EXPECT_TRUE(ui().backButton->isEnabled());
}

TEST_F(TitleTutorialTest, BuildingAndDestroyingLeavesNothingBehind) {
  startGallery();
  destroyTitleTutorial();
  step();
  const size_t widgets = UIManager::registeredCount();
  const size_t hudNodes = director().hud().children().size();
  for (int i = 0; i < 5; ++i) {
    createTitleTutorial();
    createTitleTutorial();  // a second entry replaces the first gallery
    pushHelp();
    settle();
    UIStack::pop();
    settle();
    destroyTitleTutorial();
    step();
    EXPECT_FALSE(tutorialUI());
    EXPECT_EQ(UIManager::registeredCount(), widgets);
    EXPECT_EQ(director().hud().children().size(), hudNodes);
    EXPECT_EQ(keyHandlerDepth(), depthBefore);
  }
}

}  // namespace
}  // namespace quop
