// The particle texture chooser: its row of six textures with empty slots at the ends, the
// arrows, a pick handing the image file to the latest caller once and closing, EXIT closing
// without a call, and the view kept for the next opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/bitmap_chooser.h"
#include "tests/editor/editor_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"

namespace quop::testing {
namespace {

class BitmapChooserTest : public EditorTest {
 protected:
  void openChooser() {
    openBitmapSelection([this](const std::string& file) { picked.push_back(file); });
    steps(1);
    ASSERT_TRUE(bitmapChooserWidgets().centerThumb) << "the chooser is on screen";
    chooser = director().currentScene();
  }
  void clickButton(const Button& b) { click(b.getPos() + Vec2{10, 10}); }
  static const BitmapChooserWidgets& w() { return bitmapChooserWidgets(); }
  // What the three slots show, "" for an empty one.
  static std::vector<std::string> slots() {
    return {w().leftThumb->descFilename(), w().centerThumb->descFilename(),
            w().rightThumb->descFilename()};
  }
  void goTo(int index) {
    while (bitmapChooserThumbnailIndex() < index) clickButton(*w().right);
    while (bitmapChooserThumbnailIndex() > index) clickButton(*w().left);
  }
  bool closed() const { return director().currentScene() != chooser && !w().centerThumb; }

  std::vector<std::string> picked;
  Node* chooser = nullptr;
};

TEST_F(BitmapChooserTest, TheRowShowsThreeTexturesWithEmptySlotsPastBothEnds) {
  openChooser();
  const struct {
    int index;
    std::vector<std::string> shown;
  } cases[] = {
      {1, {"", "particle/snow.yaml", "particle/generic_fracture.yaml"}},
      {3,
       {"particle/generic_fracture.yaml", "particle/movingplatform_dust.yaml",
        "particle/rollingstone_dust.yaml"}},
      {6, {"particle/portalin_flare.yaml", "particle/portalout_flare.yaml", ""}},
  };
  for (const auto& c : cases) {
    goTo(c.index);
    EXPECT_EQ(slots(), c.shown) << c.index;
  }
  // Right stops at the last texture, Left at the first; Up and Down go back to the first.
  clickButton(*w().right);
  EXPECT_EQ(bitmapChooserThumbnailIndex(), 6);
  for (const Button* arrow : {w().up.get(), w().down.get()}) {
    goTo(4);
    clickButton(*arrow);
    EXPECT_EQ(bitmapChooserThumbnailIndex(), 1);
  }
  clickButton(*w().left);
  EXPECT_EQ(bitmapChooserThumbnailIndex(), 1);
  // A click on the empty slot does nothing.
  click(w().leftThumb->node()->worldPosition());
  EXPECT_FALSE(closed());
  EXPECT_TRUE(picked.empty());
}

TEST_F(BitmapChooserTest, APickHandsTheImageFileOnOnceAndClosesTheChooser) {
  openChooser();
  goTo(3);
  // A double click lands both clicks before the pop takes effect: one call, one pop.
  const Vec2 centre = w().centerThumb->node()->worldPosition();
  press(centre);
  release(centre);
  press(centre);
  release(centre);
  steps(1);
  EXPECT_EQ(picked, (std::vector<std::string>{"particle/movingplatform_dust.png"}));
  EXPECT_TRUE(closed());
  EXPECT_EQ(titleEnters, 2) << "the scene under the chooser came back once";
}

TEST_F(BitmapChooserTest, ExitClosesWithoutACallAndTheLatestCallerIsTheOneCalled) {
  openChooser();
  clickButton(*w().exit);
  EXPECT_TRUE(closed());
  EXPECT_TRUE(picked.empty());
  // A later opening replaces the callback.
  std::vector<std::string> second;
  openBitmapSelection([&second](const std::string& file) { second.push_back(file); });
  steps(1);
  click(w().rightThumb->node()->worldPosition());
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(second, (std::vector<std::string>{"particle/generic_fracture.png"}));
}

TEST_F(BitmapChooserTest, ReopeningShowsTheTextureThatWasInTheCentre) {
  openChooser();
  goTo(5);
  clickButton(*w().exit);
  openChooser();
  EXPECT_EQ(bitmapChooserThumbnailIndex(), 5);
  EXPECT_EQ(w().centerThumb->descFilename(), "particle/portalin_flare.yaml");
}

}  // namespace
}  // namespace quop::testing
