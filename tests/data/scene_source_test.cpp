// The scene descriptions' reader: a scene is built in the bitmap set of its view with the
// backdrop, decorations and prefabs it names and no receiver; a mistake is refused with its
// file and line, and no scene file is left behind it.
#include "tools/levels/scene_source.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/display.h"
#include "core/user_component_types.h"
#include "engine/gfx/resources.h"
#include "engine/scene/data_files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "persist/pluto_persist.h"
#include "tests/data/tree.h"
#include "tests/support/engine_fixture.h"
#include "tools/levels/level_objects.h"
#include "tools/levels/level_source.h"

namespace quop::levels {
namespace {

class SceneSource : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(mountDataFolder(datatest::dataDir())) << "no data tree";
    setupObjectModules();
  }
  static std::string refusal(const std::string& text) {
    try {
      parseScene(text, "s.yaml");
    } catch (const SourceError& e) {
      return e.what();
    }
    return "accepted";
  }
  static UserComponent* component(Node& n, int type) {
    return dynamic_cast<UserComponent*>(n.gameObject()->find(type));
  }
  static int receivers(Node& n) {
    int count = n.gameObject()->find(GC_EVENT_RECEIVER_TYPE) ? 1 : 0;
    for (const auto& c : n.children()) count += receivers(*c);
    return count;
  }
  // The width the backdrop of the tree measured for its first layer.
  static double firstLayerWidth(Node& scene) {
    UserComponent* c = component(*scene.child(0), GAMEPLAY_SCROLLER_TYPE);
    return c->extraData()->getTable("scrollers")->at(1).asTable()->getNumber("width");
  }
};

TEST_F(SceneSource, ADescriptionGivesItsBackdropDecorationsAndPrefabsWithoutReceivers) {
  auto scene = parseScene(
      "view: [1024, 768]\n"
      "backdrop: 9\n"
      "nodes:\n"
      "  - {tile: Background/title/title_sun.yaml, at: [100, 90], fade: {alpha: [60, 255]}}\n"
      "  - {prefab: title_boy_guitar, at: [300, 600], z: 5}\n",
      "s.yaml");
  ASSERT_EQ(scene->childCount(), 3u);
  EXPECT_NE(component(*scene->child(0), GAMEPLAY_SCROLLER_TYPE), nullptr);
  UserComponent* fader = component(*scene->child(1), GAMEPLAY_BG_LOOPFADER_TYPE);
  ASSERT_NE(fader, nullptr);
  EXPECT_EQ(fader->extraData()->getNumber("alphaMin"), 60);
  EXPECT_EQ(scene->child(1)->position(), Vec2(100, 90));
  // The prefab's own tree, with its swing, where the scene puts it.
  EXPECT_NE(component(*scene->child(2), GAMEPLAY_BG_SWING_TYPE), nullptr);
  EXPECT_EQ(scene->child(2)->position(), Vec2(300, 600));
  EXPECT_EQ(scene->child(2)->zOrder(), 5);
  EXPECT_EQ(receivers(*scene), 0) << "the backdrop's editor receivers stay out of scenes";
}

// The phones' scene measures its pictures as their bitmap set draws them (640/768 of the
// design size); the next scene is built in the display of its own view again.
TEST_F(SceneSource, EachSceneIsMeasuredInTheBitmapSetOfItsView) {
  auto phones = parseScene("view: [960, 640]\nbackdrop: 8\n", "s.yaml");
  EXPECT_NEAR(firstLayerWidth(*phones), 1024 * 640.0 / 768, 1);
  auto screen = parseScene("view: [1024, 768]\nbackdrop: 8\n", "s.yaml");
  EXPECT_NEAR(firstLayerWidth(*screen), 1024, 1);
  EXPECT_EQ(resources().bitmapFolder(), "data/gfx/");
  EXPECT_EQ(displayConstants().SCREEN_WIDTH, 1024) << "the device's display is put back";
}

TEST_F(SceneSource, AMistakeIsNamedWithItsFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"view: [1024, 768]\nbackdrop: 12\n", "s.yaml:2: the backdrop catalogue has no entry 12"},
      {"view: [1024, 768]\nbackdrop: one\n", "s.yaml:2: backdrop is the number of an entry"},
      {"view: [800, 600]\nbackdrop: 1\n", "s.yaml:1: a scene's view is [1024, 768] or [960, 640]"},
      {"backdrop: 1\n", "s.yaml: a scene names its view"},
      {"view: [1024, 768]\n", "s.yaml: a scene shows a backdrop, nodes or both"},
      {"view: [1024, 768]\nbackdrop: 1\nsky: blue\n", "s.yaml:3: a scene has no field 'sky'"},
      {"- view\n", "s.yaml: a scene is a record"},
      {"view: [1024, 768\n", "s.yaml:"},
      {"view: [1024, 768]\nnodes: {tile: a.yaml}\n", "s.yaml:2: nodes is a list of nodes"},
      // Laid out for the wrong view.
      {"view: [960, 640]\nnodes:\n  - {tile: Background/title/title_sun.yaml, at: [1000, 100]}\n",
       "s.yaml:3: the node at (1000, 100) lies outside the 960 x 640 view"},
      {"view: [1024, 768]\nnodes:\n  - {at: [10, -5]}\n",
       "s.yaml:3: the node at (10, -5) lies outside"},
      // What the data tree lacks would show as a placeholder or nothing in the game.
      {"view: [1024, 768]\nnodes:\n  - {tile: Background/title/no_sun.yaml}\n",
       "s.yaml:3: no picture 'Background/title/no_sun.yaml' in the data tree"},
      {"view: [1024, 768]\nnodes:\n  - {prefab: no_boy}\n",
       "s.yaml:3: no prefab 'no_boy' in the data tree"},
      {"view: [1024, 768]\nnodes:\n  - {emitter: {texture: UI/title/note_99.png}}\n",
       "s.yaml:3: no picture 'UI/title/note_99.png' in the data tree"},
      {"view: [1024, 768]\nnodes:\n  - {prefab: title_boy_guitar, tile: UI/title_hero.yaml}\n",
       "s.yaml:3: a node is a tile or a prefab, not both"},
      {"view: [1024, 768]\nnodes:\n  - {at: [10, 10], notes: 2}\n",
       "s.yaml:3: notes change the pictures of the node's emitter"},
      {"view: [1024, 768]\nnodes:\n  - at: [10, 10]\n    emitter: {texture: UI/title/note_1.png}\n"
       "    notes: often\n",
       "s.yaml:5: notes must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string got = refusal(c.text);
    EXPECT_NE(got.find(c.message), std::string::npos) << got;
  }
}

// A backdrop whose layer cannot be built would leave a hole the game cannot fill.
TEST_F(SceneSource, ABackdropWithoutItsPicturesIsRefused) {
  unmountDataFolders();
  ASSERT_TRUE(mountDataFolder(documents()));  // a data tree with nothing in it
  std::string got = refusal("view: [1024, 768]\nbackdrop: 8\n");
  EXPECT_NE(got.find("s.yaml:2: backdrop 8: a layer cannot be built"), std::string::npos) << got;
}

TEST_F(SceneSource, TheToolWritesAGoodSceneAndLeavesNoFileForABrokenOne) {
  auto description = documents() / "glade.yaml";
  auto out = documents() / "level";
  std::ofstream(description) << "view: [1024, 768]\nbackdrop: 10\n";
  ASSERT_TRUE(buildSceneFile(description.string(), out.string()));
  LoadedImage image = PlutoPersist::load({}, (out / "glade.dat").string());
  ASSERT_TRUE(image) << image.error;
  EXPECT_NE(component(*image.node->child(0), GAMEPLAY_SCROLLER_TYPE), nullptr);

  std::ofstream(description)
      << "view: [1024, 768]\nbackdrop: 10\nnodes:\n  - {tile: nothing.yaml}\n";
  EXPECT_FALSE(buildSceneFile(description.string(), out.string()));
  EXPECT_FALSE(std::filesystem::exists(out / "glade.dat")) << "the earlier scene stays behind";
  EXPECT_FALSE(buildSceneFile((documents() / "missing.yaml").string(), out.string()));
}

}  // namespace
}  // namespace quop::levels
