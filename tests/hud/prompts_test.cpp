/*
 * Exercises the in-level prompts: the level banner's wording and slide, the arrow that points to a
 * star outside the view, and the tips with the board they stand on. The tests build the widgets
 * directly and advance time with step() and stepN(), where 20 steps make a third of a second.
 * Language and level mapping are read through the display constants, so a test that changes either
 * calls initDisplayConstants() again before it makes the widget.
 */
#include <cmath>

#include "core/constants.h"
#include "core/display.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/services/device.h"
#include "hud/level_tips.h"
#include "hud/prompts.h"
#include "tests/hud/hud_fixture.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

using testing::HudTest;

class PromptsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    initDisplayConstants();
    // The scene change is applied at once, so currentScene() is already this node when a test adds
    // a star to it.
    director().replaceScene(Node::create("scene"));
    director().applySceneChanges();
  }
};

// Levels above 20 are extras and count from 1 again with an EX in front: level 22 of episode 3
// reads EX3-2, since 22 - 20 = 2. An episode that is not known, such as 950, gives an empty text
// in both languages.
TEST_F(PromptsTest, TheBannerNamesTheLevelAsEachEpisodeCountsIt) {
  struct Case {
    int episode, level;
    const char *english, *chinese;
  };
  for (const Case& c :
       {Case{2, 7, "2-7", "2-7"}, Case{4, 20, "4-20", "4-20"}, Case{4, 21, "EX4-1", "EX4-1"},
        Case{3, 22, "EX3-2", "EX3-2"}, Case{4, 25, "EX4-5", "EX4-5"}, Case{1, 1, "1-1", "1-1"},
        Case{CHRISTMAS_EPISODE_INDEX, 1, "X'mas-1", "圣诞节-1"},
        Case{CHRISTMAS_EPISODE_INDEX, 5, "X'mas-5", "圣诞节-5"}, Case{950, 3, "", ""}}) {
    EXPECT_EQ(levelPromptText(c.episode, c.level, false), c.english) << c.episode << "-" << c.level;
    EXPECT_EQ(levelPromptText(c.episode, c.level, true), c.chinese) << c.episode << "-" << c.level;
  }
  auto banner = std::make_shared<LevelPrompt>(3, 22);
  EXPECT_EQ(banner->levelLabel->getCaption(), "LEVEL");
  EXPECT_EQ(banner->textLabel->getCaption(), "EX3-2");
  EXPECT_EQ(banner->bg->getZ(), 10);
  EXPECT_EQ(banner->textLabel->getZ(), 20);
  // In Chinese the caption and the font change.
  device().set("language", "zh-Hans");
  initDisplayConstants();
  auto zh = std::make_shared<LevelPrompt>(CHRISTMAS_EPISODE_INDEX, 5);
  EXPECT_EQ(zh->levelLabel->getCaption(), "关卡");
  EXPECT_EQ(zh->textLabel->getCaption(), "圣诞节-5");
  EXPECT_EQ(zh->textLabel->textDrawer()->fontName(), CHINESE_FONT);
  // The banner owns its parts: its cleanup frees them with its node.
  Handle<Node> part(banner->bg->node());
  // The handle does not own the node. It turns false once the node is freed, which is checked
  // after the pending releases are flushed.
  banner->cleanup();
  flushUiReleases();
  EXPECT_FALSE(part);
}

TEST_F(PromptsTest, ASlideIsLinearTakesAThirdOfASecondAndRestartsFromWhereItStands) {
  auto banner = std::make_shared<LevelPrompt>(1, 1);
  UIManager::addWidget(banner);
  banner->setPos(512, -40);
  banner->moveTo(27);
  // 10 of the 20 steps cover half of the 67 units from -40 to 27, so y is -6.5. A slide with
  // easing could pass the end check but not this one.
  stepN(10);  // half way
  EXPECT_NEAR(banner->getPos().y, -40 + 67 * 0.5, 1e-9);
  EXPECT_EQ(banner->getPos().x, 512);
  stepN(10);
  EXPECT_DOUBLE_EQ(banner->getPos().y, 27);
  EXPECT_FALSE(banner->sliding());
  // A new slide during one starts where the banner stands and takes the full third.
  banner->moveTo(127);
  stepN(5);
  const double from = banner->getPos().y;
  EXPECT_NEAR(from, 27 + 100 * 0.25, 1e-9);
  banner->moveTo(-40);
  // After 19 steps the slide must still run and the 20th ends it. Time carried over from the slide
  // it replaced, which had used 5 steps, would end it early.
  stepN(19);
  EXPECT_TRUE(banner->sliding());
  step();
  EXPECT_DOUBLE_EQ(banner->getPos().y, -40);
  stepN(5);
  EXPECT_DOUBLE_EQ(banner->getPos().y, -40);  // it stays
}

TEST_F(PromptsTest, IndicatorsPointAlongTheEdgeLevelWithTheirStarInBothModes) {
  struct Case {
    Vec2 star;  // in the view's coordinates (the camera at the origin)
    const char* frame;
    Vec2 at;  // with "m" the frame's half size: see below
  };
  auto run = [&](bool mapping) {
    SCOPED_TRACE(mapping ? "level mapping" : "design screen");
    device().set("levelMapping", mapping ? "1" : "0");
    initDisplayConstants();
    // With a world unit of 2 a star at view x 300 has the scene position 150, so the cases are
    // divided by the unit before they are set. The expected places stay in view coordinates.
    const double unit = mapping ? 2 : 1;
    displayMetrics().setWorldUnit(unit);
    const DisplayConstants& d = displayConstants();
    const double W = mapping ? d.SCREEN_WIDTH : d.FAKE_SCREEN_WIDTH;
    const double H = mapping ? d.SCREEN_HEIGHT : d.FAKE_SCREEN_HEIGHT;
    auto indicator = std::make_shared<StarIndicator>();
    UIManager::addWidget(indicator);
    const double m = 32;  // half of each 64-pixel arrow
    auto star = Node::create("star");
    Node* starNode = director().currentScene()->addChild(std::move(star));
    indicator->linkStarNode(starNode);
    // Off screen, each coordinate is held between m and the view's size less m, so the whole arrow
    // shows: x = W + 9 gives W - 32, while x = 400 stays 400. On screen, edges included, the
    // indicator takes the star's own position without a picture.
    const std::vector<Case> cases = {
        {{0, 300}, "", {0, 300}},        // on the left edge: on screen
        {{W, 300}, "", {W, 300}},        // on the right edge
        {{-50, 300}, "left", {m, 300}},  // level with the star, at the edge
        {{W + 9, 100}, "right", {W - m, 100}},
        {{-50, -50}, "top", {m, m}},  // a corner takes the vertical arrow
        {{400, H + 1}, "bottom", {400, H - m}},
        {{W + 1, H + 1}, "bottom", {W - m, H - m}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.star.x) + ", " + std::to_string(c.star.y));
      starNode->setPosition({c.star.x / unit, c.star.y / unit});
      indicator->follow();
      EXPECT_EQ(indicator->shownFrame(), c.frame);
      EXPECT_EQ(indicator->sprite()->hasPicture(), *c.frame != 0);
      EXPECT_NEAR(indicator->getPos().x, c.at.x, 1e-6);
      EXPECT_NEAR(indicator->getPos().y, c.at.y, 1e-6);
    }
    // A star that is gone reads as none: the indicator stays where it is.
    const Vec2 before = indicator->getPos();
    // Removing the star from its scene frees it while the indicator is still linked, so follow()
    // must cope with a link that has gone.
    director().currentScene()->removeChild(starNode);
    EXPECT_FALSE(indicator->getLinkedStarNode());
    indicator->follow();
    EXPECT_EQ(indicator->getPos(), before);
    UIManager::removeWidgetPurge(*indicator);
  };
  run(false);
  run(true);
}

TEST_F(PromptsTest, EveryLevelHasATipInBothLanguagesThatFitsTheBoard) {
  for (bool zh : {false, true}) {
    SCOPED_TRACE(zh ? "Chinese" : "English");
    const LevelTips& tips = levelTipsIn(zh);
    CustomFontLabel label(std::nullopt, zh ? CHINESE_FONT : TIP_FONT);
    int twoLines = 0;
    for (int e : {1, 2, 3, 4, CHRISTMAS_EPISODE_INDEX}) {
      // The Christmas episode has 20 levels, the others 25 with their five extras. Levels 0 and
      // count + 1 lie just outside and must give no tip.
      const int count = e == CHRISTMAS_EPISODE_INDEX ? 20 : 25;
      EXPECT_FALSE(levelTipFrom(tips, e, count + 1));
      EXPECT_FALSE(levelTipFrom(tips, e, 0));
      for (int l = 1; l <= count; ++l) {
        std::optional<std::string> tip = levelTipFrom(tips, e, l);
        ASSERT_TRUE(tip) << e << "-" << l;
        EXPECT_FALSE(tip->empty());
        label.setText(*tip);
        // Inside the board's frame (572 of its 600 pixels) and below its ornament.
        EXPECT_LE(label.getRect().x, 560) << *tip;
        EXPECT_LE(label.getRect().y, 110 - 15 - 10) << *tip;
        twoLines += tip->find('\n') != std::string::npos ? 1 : 0;
      }
    }
    // Exactly one English tip has a line break and no Chinese tip has one. A new tip of two lines
    // changes this count.
    EXPECT_EQ(twoLines, zh ? 0 : 1);
  }
  EXPECT_FALSE(levelTipFrom(levelTipsIn(false), 5, 1));
}

TEST_F(PromptsTest, ATipSitsCentredBelowTheOrnamentAndNoTipLeavesAnEmptyBoard) {
  TipPrompt board("Mind the gap: jump at the edge.");
  const double h = board.textLabel->getRect().y;
  // The position follows from the measured height: a text 40 high stands at 15 - 20 = -5.
  EXPECT_NEAR(board.textLabel->getPos().y, 15 - h / 2, 1e-9);
  EXPECT_EQ(board.textLabel->getPos().x, 0);
  TipPrompt empty(std::nullopt);
  EXPECT_TRUE(empty.textLabel->textDrawer()->text().empty());
  EXPECT_EQ(empty.textLabel->getPos(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace quop
