// Where the cards, the tiles and their parts stand on every display class: inside the design
// screen, tiles apart from each other, numbers, stars and icons on their own tile.
#include <gtest/gtest.h>

#include "core/display.h"
#include "tests/menus/selection_fixture.h"
#include "ui/button.h"

namespace quop::testing {
namespace {

using namespace selection;

struct Box {
  double l, t, r, b;
};
Box boxOf(const Button& w, Vec2 origin = {}) {
  const Vec2 p = w.getPos(), s = w.getRect();
  return {origin.x + p.x, origin.y + p.y, origin.x + p.x + s.x, origin.y + p.y + s.y};
}
bool overlap(const Box& a, const Box& b) {
  return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

TEST_F(SelectionTest, OnEveryDisplayClassTilesAndTheirPartsStayInPlace) {
  struct Class {
    const char* name;
    int width, height, bitmapHeight;
  };
  const Class classes[] = {{"4:3", 1024, 768, 768},   {"4:3 large", 2048, 1536, 1536},
                           {"3:2", 960, 640, 640},    {"3:2 small", 480, 320, 320},
                           {"16:10", 1280, 800, 768}, {"16:9", 1366, 768, 768}};
  for (const Class& c : classes) {
    SCOPED_TRACE(c.name);
    freshEngine();
    device().set("screenWidth", std::to_string(c.width));
    device().set("screenHeight", std::to_string(c.height));
    device().set("bitmapHeight", std::to_string(c.bitmapHeight));
    prepareSave([] {
      introSeen();
      for (int l = 1; l <= 15; ++l) updateHighScoreAndStarCountAndTime(1, l, 3, 100, 30);
    });
    startOnGrid();
    const double w = displayConstants().FAKE_SCREEN_WIDTH,
                 h = displayConstants().FAKE_SCREEN_HEIGHT;
    ASSERT_EQ(state().levelButtons.size(), 25u);
    std::vector<Box> boxes;
    for (int i = 1; i <= 25; ++i) {
      const Box b = boxOf(tile(i));
      EXPECT_GE(b.l, 0) << i;
      EXPECT_LE(b.r, w) << i;
      EXPECT_GE(b.t, 0) << i;
      EXPECT_LE(b.b, h) << i;
      for (const Box& other : boxes) EXPECT_FALSE(overlap(b, other)) << i;
      boxes.push_back(b);
      // Parts stand inside their tile (positions are relative to it).
      const Vec2 size = tile(i).getRect();
      for (const auto& star : tile(i).colletableWidgets) {
        EXPECT_GT(star->getPos().x, 0) << i;
        EXPECT_LT(star->getPos().x, size.x) << i;
        EXPECT_LT(star->getPos().y, size.y) << i;
      }
      for (const auto& icon : tile(i).widgets) {
        EXPECT_GT(icon->getPos().x, 0) << i;
        EXPECT_LT(icon->getPos().x, size.x) << i;
      }
      if (!tile(i).isLocked()) {
        const Vec2 n = tile(i).levelText->getPos();
        EXPECT_GT(n.x, 0) << i;
        EXPECT_LT(n.x, size.x / 2) << i << ": the number on the left half";
        EXPECT_LT(n.y, size.y) << i;
      }
    }
    EXPECT_EQ(tile(1).colletableWidgets.size(), 3u);
    // The centred card lies inside the screen with the back button below its panel.
    tapKey(KEY_BACKSPACE);
    settle();
    const Box card = boxOf(*state().episodeList[1], state().ui->episodeLayer->getPos());
    EXPECT_GE(card.l, 0);
    EXPECT_LE(card.r, w);
    EXPECT_LE(card.b, h);
    EXPECT_FALSE(overlap(card, boxOf(*state().ui->backButton))) << "the back button is free";
  }
}

}  // namespace
}  // namespace quop::testing
