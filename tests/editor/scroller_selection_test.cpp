// The backdrop chooser: its widgets, the arrows' bounds and the thumbnails past the ends that
// cannot be clicked, a pick that replaces only the level's own backdrops, EXIT that changes
// nothing, and a chooser that pops only once however many clicks reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/user_component_types.h"
#include "editor/scroller_selection.h"
#include "engine/base/log.h"
#include "engine/scene/user_component.h"
#include "level/parallax_backdrop.h"
#include "tests/editor/editor_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

class ScrollerSelectionTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    level = open();
  }
  // Opened as the editor's Scroller button opens it.
  const ScrollerSelectionWidgets& chooser() {
    const EditorControls* c = editorControls();
    click(c->scrollerButton->getPos() + Vec2{10, 10});
    steps(1);
    EXPECT_EQ(director().currentScene()->name(), "backdrop chooser");
    return scrollerSelectionWidgets();
  }
  void clickButton(const std::shared_ptr<Button>& b) { click(b->getPos() + Vec2{10, 10}); }
  // A marked backdrop node as a child of `parent`.
  static Node* backdrop(Node& parent, const std::string& name) {
    Node* n = parent.addChild(Node::create(name));
    addUserComponent(*n->gameObject(), GAMEPLAY_SCROLLER_TYPE);
    return n;
  }
  std::vector<std::string> backdropsOf(const Node& n) {
    std::vector<std::string> names;
    for (const auto& c : n.children())
      if (c->gameObject() && c->gameObject()->find(GAMEPLAY_SCROLLER_TYPE))
        names.push_back(c->name());
    return names;
  }
  Node* level = nullptr;
};

TEST_F(ScrollerSelectionTest, ThreeThumbnailsBetweenTheArrowsAndThoseBeyondTheListCannotBeClicked) {
  LogCapture log;
  const auto& w = chooser();
  EXPECT_EQ(editorControls(), nullptr);
  EXPECT_EQ(currentState(), STATE_INVALID);
  EXPECT_EQ(w.leftButton->getPos(), Vec2(100, 384));
  EXPECT_EQ(w.rightButton->getPos(), Vec2(924, 384));
  EXPECT_EQ(w.exitButton->getPos(), Vec2(512, 568));
  EXPECT_EQ(w.leftThumb->getPos(), Vec2(312, 384));
  EXPECT_EQ(w.centerThumb->getPos(), Vec2(512, 384));
  EXPECT_EQ(w.rightThumb->getPos(), Vec2(712, 384));
  EXPECT_EQ(w.centerThumb->descFilename(), "empty.yaml");
  EXPECT_EQ(w.rightThumb->descFilename(), "Background/bg_title_thumb.yaml");
  // Before the first: no picture, no click area; a click there changes nothing.
  EXPECT_EQ(w.leftThumb->getRect(), Vec2(0, 0));
  click({312, 384});
  EXPECT_EQ(director().currentScene()->name(), "backdrop chooser");
  clickButton(w.leftButton);
  EXPECT_EQ(scrollerThumbnailIndex(), 1);
  EXPECT_TRUE(log.contains("Left click!"));
  for (int i = 0; i < 12; ++i) clickButton(w.rightButton);
  EXPECT_EQ(scrollerThumbnailIndex(), 12);
  EXPECT_EQ(log.count("Right click!"), 12u);
  EXPECT_EQ(w.centerThumb->descFilename(), "Background/bg4_thumb.yaml");
  EXPECT_EQ(w.rightThumb->getRect(), Vec2(0, 0));
  click({712, 384});
  EXPECT_EQ(director().currentScene()->name(), "backdrop chooser");
  // EXIT: back to the editor with the level as it was.
  backdrop(*level, "kept");
  clickButton(w.exitButton);
  steps(1);
  EXPECT_TRUE(log.contains("Exit button click detected!"));
  EXPECT_EQ(director().currentScene(), level);
  EXPECT_EQ(backdropsOf(*level), std::vector<std::string>{"kept"});
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_NE(editorControls(), nullptr);
  // Opened again from the editor, it starts at the first thumbnail.
  chooser();
  EXPECT_EQ(scrollerThumbnailIndex(), 1);
}

TEST_F(ScrollerSelectionTest, ThumbnailOneRemovesTheLevelsOwnBackdropsAndAddsNone) {
  backdrop(*level, "first");
  backdrop(*level, "second");
  Node* holder = object(*level, {100, 100}, 10, 10, "holder");
  backdrop(*holder, "deeper");
  const auto& w = chooser();
  click(w.centerThumb->getPos());
  steps(1);
  EXPECT_EQ(director().currentScene(), level);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_TRUE(backdropsOf(*level).empty());
  EXPECT_EQ(backdropsOf(*holder), std::vector<std::string>{"deeper"});
  EXPECT_EQ(level->childCount(), 1u);
}

TEST_F(ScrollerSelectionTest, AThumbnailPutsItsCatalogueEntryInPlaceOfTheOldBackdrop) {
  backdrop(*level, "old");
  const auto& w = chooser();
  clickButton(w.rightButton);
  clickButton(w.rightButton);  // the centre shows thumbnail 3: the first world's
  EXPECT_EQ(w.centerThumb->descFilename(), "Background/bg1_thumb.yaml");
  click(w.centerThumb->getPos());
  steps(1);
  ASSERT_EQ(director().currentScene(), level);
  const auto names = backdropsOf(*level);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(names[0], "old");
  // Entry 2 has three layers.
  Node* added = level->child(level->childCount() - 1);
  EXPECT_GE(added->childCount(), 3u);
}

TEST_F(ScrollerSelectionTest, ClicksThatReachTheChooserInOneStepPopItOnce) {
  backdrop(*level, "old");
  const auto& w = chooser();
  const Vec2 thumb = w.centerThumb->getPos(), exit = w.exitButton->getPos() + Vec2{10, 10};
  // Queued together, as a quick double click arrives within one step.
  for (Vec2 at : {thumb, thumb, exit}) {
    director().postEvent(mouse(EventType::MouseButtonDown, at));
    director().postEvent(mouse(EventType::MouseButtonUp, at));
  }
  steps(2);
  ASSERT_EQ(director().currentScene(), level) << "the editor's scene went with the chooser";
  EXPECT_TRUE(backdropsOf(*level).empty());
  EXPECT_EQ(director().sceneDepth(), 2u);
}

}  // namespace
}  // namespace quop::testing
