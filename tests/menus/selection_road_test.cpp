// The road through world and level selection: Play on the title, the carousel, a world's
// grid, a level, and back from the level into the same grid; keys and clicks.
#include <gtest/gtest.h>

#include "tests/menus/selection_fixture.h"

namespace quop::testing {
namespace {

using namespace selection;

TEST_F(SelectionTest, PlayLeadsThroughTheCarouselAndTheGridIntoALevelAndBackToTheGrid) {
  prepareSave(introSeen);
  const size_t depth0 = [] { return keyHandlerDepth(); }();
  startOnCarousel();
  ASSERT_TRUE(state().ui);
  EXPECT_EQ(UIStack::getTop(), MS_SELECT_EPISODE);
  EXPECT_EQ(state().ui->episodeLayer->getPos().y, 0);
  EXPECT_EQ(state().ui->collectionText->getCaption(), "0/300");
  EXPECT_TRUE(state().carouselKeys);
  // A click on the centred card opens world 1's grid.
  click(centredCard());
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_SELECT_LEVEL);
  ASSERT_EQ(state().levelButtons.size(), 25u);
  EXPECT_EQ(state().ui->levelLayer->getPos().y, 0);
  EXPECT_EQ(state().ui->episodeNameBarText->getCaption(), "MOSSVALE");
  EXPECT_FALSE(state().carouselKeys);
  EXPECT_TRUE(state().gridKeys);
  // Tile 1 starts level 1-1.
  LogCapture log;
  click(tileCentre(1));
  step();
  EXPECT_TRUE(log.contains("Level selection: starts level 1-1"));
  stepN(5);
  EXPECT_EQ(titleUI().startButton, nullptr) << "the title is left";
  stepN(40);
  EXPECT_TRUE(log.contains("Load next level: 1-1"));
  EXPECT_EQ(UIStack::getTop(), MS_SELECT_LEVEL);
  EXPECT_FALSE(state().ui) << "the title's exit destroys the screen";
  // Leaving the level reopens world 1's grid.
  ASSERT_TRUE(returnToTitle());
  settle();
  ASSERT_TRUE(state().ui);
  EXPECT_EQ(state().levelButtons.size(), 25u);
  EXPECT_EQ(state().ui->levelLayer->getPos().y, 0);
  EXPECT_EQ(state().ui->backButton->getPos().y, 656);
  EXPECT_TRUE(state().gridKeys);
  (void)depth0;
}

}  // namespace
}  // namespace quop::testing
