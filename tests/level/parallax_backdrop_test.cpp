// The parallax backdrop: tile counts, tiles that cover the view at any camera position (a
// sweep of positions and displays), self-pan, the editor receivers, the catalogue and the
// backdrop a loaded level gets.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/helpers.h"
#include "engine/base/random.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/event.h"
#include "engine/services/device.h"
#include "level/backdrop_catalogue.h"
#include "level/background_components.h"
#include "level/parallax_backdrop.h"
#include "tests/level/level_fixture.h"

namespace quop::testing {
namespace {

// Writes small pictures, builds layered backdrops from them and reads the result back from the
// scroller component's extra data. Its "scrollers" table has one table per built layer, which
// holds the tile nodes from index 1 beside named values such as width and offsetx. Moving the
// camera alone changes no tile: the tests place it, call updateParallaxScroller and only then
// measure. The later tests compare the catalogue's layer lists with a written-out table and load
// saved levels to see which backdrop they end up with.
class ParallaxBackdropTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // One picture is narrower than the 1024 unit screen and one wider, because the tile count
    // treats the two cases differently.
    writePng("data/gfx/narrow.png", 300, 40, kRed);
    writeFile("data/gfx/narrow.yaml", "image: narrow.png\n");
    writePng("data/gfx/wide.png", 1300, 40, kGreen);
    writeFile("data/gfx/wide.yaml", "image: wide.png\n");
  }
  static UserComponent* scrollerOf(Node& backdrop) {
    return static_cast<UserComponent*>(backdrop.gameObject()->find(GAMEPLAY_SCROLLER_TYPE));
  }
  static TablePtr layer(Node& backdrop, size_t i) {
    return scrollerOf(backdrop)->extraData()->getTable("scrollers")->at(i).asTable();
  }
  void placeCamera(Vec2 p) { cameraNode->setPosition(p); }
  // The left and right edges of a layer's tiles, in world units.
  static std::pair<double, double> extent(const Table& layer) {
    // The infinite start values make a layer without tiles fail both coverage checks instead of
    // passing them.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (size_t k = 1; k <= layer.length(); ++k) {
      Node* tile = layer.at(k).asNode();
      // The sprite's bounds are scaled to world units and are relative to the tile, so the tile's
      // position is added to them below.
      Box b = tile->gameObject()->get<Sprite>()->bounds(1 / displayMetrics().worldUnit());
      lo = std::min(lo, tile->position().x + b.x1);
      hi = std::max(hi, tile->position().x + b.x2);
    }
    return {lo, hi};
  }
};

TEST_F(ParallaxBackdropTest, TheBackdropSitsBehindWithLayersInFrontOfEachOtherAndEditorReceivers) {
  // The values after the path are speedx, speedy, offsetx, offsety, then the optional width and
  // selfspeedx. An empty width takes the picture's own, 300 here, and an empty self speed reads as
  // 0.
  auto backdrop = createParallaxScroller_V2({{"data/gfx/narrow.yaml", 0.2, 0, 0, 300, {}, {}},
                                             {"data/gfx/wide.yaml", 0.5, 0, 0, 500, {}, {}}});
  EXPECT_EQ(backdrop->zOrder(), -1000);
  auto* r = backdrop->gameObject()->get<EventReceiver>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->width, displayConstants().SCREEN_WIDTH);
  EXPECT_TRUE(r->mouseHandler && r->hittestHandler && r->lostFocusHandler && r->mouseEnterHandler &&
              r->mouseLeaveHandler);
  TablePtr first = layer(*backdrop, 1), second = layer(*backdrop, 2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->length(), 5u);   // ceil(1024 / 300) + 1
  EXPECT_EQ(second->length(), 3u);  // ceil(1024 / 1300) + 1, and one more: wider than the screen
  // The z order is 20 times the layer's place in the list, so later layers are drawn in front.
  EXPECT_EQ(first->at(1).asNode()->zOrder(), 20);
  EXPECT_EQ(second->at(1).asNode()->zOrder(), 40);
  auto* tileReceiver = first->at(1).asNode()->gameObject()->get<EventReceiver>();
  ASSERT_TRUE(tileReceiver);
  // The receiver starts half of the 300 unit width left of the tile's origin, which centres it on
  // the tile.
  EXPECT_EQ(tileReceiver->x, -150);
  EXPECT_EQ(tileReceiver->width, 300);
  EXPECT_EQ(first->getNumber("width"), 300);
  EXPECT_EQ(first->getNumber("selfSpeedX"), 0);
}

TEST_F(ParallaxBackdropTest, TilesCoverTheViewWhereverTheCameraIsOnEveryDisplay) {
  struct Display {
    const char* what;
    bool mapping;
    double scale;
  };
  const std::vector<Display> displays = {{"design screen", false, 1},
                                         {"dense display", false, 2},
                                         {"small display", false, 0.42},
                                         {"level mapping", true, 1}};
  // The camera shares run from 0.05 to 1 and the self-pan goes both ways, so tiles have to be
  // brought round at either edge.
  const std::vector<ScrollerLayerDesc> layers = {
      {"data/gfx/narrow.yaml", 0.2, 0, 0, 300, {}, {}},
      {"data/gfx/narrow.yaml", 1, 0.3, 137, 300, {}, -20.0},
      {"data/gfx/wide.yaml", 0.7, 0, 500, 500, {}, 50.0},
      {"data/gfx/wide.yaml", 0.05, 0, 0, 500, {}, {}},
  };
  for (const auto& d : displays) {
    // The setting goes in before the constants are initialised from it, and the scale before the
    // backdrop is built, so that whatever the backdrop derives from them belongs to this display.
    device().set("levelMapping", d.mapping ? "1" : "0");
    initDisplayConstants();
    displayMetrics().setRootScaleRatio(d.scale);
    auto backdrop = createParallaxScroller_V2(layers);
    UserComponent* comp = scrollerOf(*backdrop);
    // A scale of 2 shows 1024 / 2 = 512 world units and 0.42 shows about 2438, which takes many
    // more narrow tiles. Level mapping has a fixed view width instead.
    double view = d.mapping ? WORLD_PER_SCREEN_WIDTH : displayConstants().SCREEN_WIDTH / d.scale;
    // The fixed seed restarts for each display, so all of them see the same camera positions and a
    // failure can be repeated.
    Random r(7);
    for (int i = 0; i < 300; ++i) {
      // The first four positions are fixed: the origin, just left of it, and far out on both
      // sides. Negative values matter because fmod and integer conversion round towards zero, not
      // down.
      double cx = i < 4 ? std::vector<double>{0, -1, 1e5, -1e5}[i] : r.uniform(-60000, 60000);
      placeCamera({cx, r.uniform(-2000, 2000)});
      // One to five updates per position, three on average, make 900 in all or 15 seconds. At -20
      // units per second that is a drift of 300 units, a whole narrow tile.
      for (int n = 0; n < 1 + i % 5; ++n) updateParallaxScroller(*comp);  // self-pan goes on too
      // Outside level mapping the camera's position is in scaled units: at scale 2 a camera at
      // 1000 has its left edge at world x 500.
      double left = d.mapping ? cx : cx / d.scale;
      for (size_t k = 1; k <= layers.size(); ++k) {
        auto [lo, hi] = extent(*layer(*backdrop, k));
        ASSERT_LE(lo, left) << d.what << " layer " << k << " camera " << cx;
        ASSERT_GE(hi, left + view) << d.what << " layer " << k << " camera " << cx;
      }
    }
  }
}

TEST_F(ParallaxBackdropTest, ALayerMovesByItsShareOfTheCameraAndDriftsByItself) {
  auto backdrop = createParallaxScroller_V2({{"data/gfx/narrow.yaml", 0.25, 0.5, 0, 300, {}, {}},
                                             {"data/gfx/narrow.yaml", 0, 0, 0, 300, {}, -20.0}});
  UserComponent* comp = scrollerOf(*backdrop);
  placeCamera({0, 0});
  updateParallaxScroller(*comp);
  // With no offset and the camera at 0 this tile's centre is at 150, half its width. Updates move
  // the same nodes, so the pointer stays good for the checks below.
  Node* tile = layer(*backdrop, 1)->at(1).asNode();
  EXPECT_EQ(tile->position().y, 300);
  placeCamera({40, 200});
  updateParallaxScroller(*comp);
  // In the level the layer followed three quarters of the camera's 40 units: on the screen
  // it moved back by a quarter of them.
  EXPECT_DOUBLE_EQ(tile->position().x - 40, 150 + 30 - 40);
  // At a speedy of 0.5 the followed share and the share left behind are both 100, which puts the
  // tile at 400.
  EXPECT_DOUBLE_EQ(tile->position().y, 300 + 200 * 0.5);
  // The drifting layer with the camera at rest: 20 units to the left per second.
  double before = layer(*backdrop, 2)->getNumber("offsetx");
  // Sixty updates count as one second. Two have already run, so the drift is taken as a difference
  // and not from the offset itself.
  for (int i = 0; i < 60; ++i) updateParallaxScroller(*comp);
  EXPECT_NEAR(layer(*backdrop, 2)->getNumber("offsetx") - before, -20, 1e-9);
}

TEST_F(ParallaxBackdropTest, LayersThatCannotBeBuiltAreLeftOut) {
  LogCapture log;
  // Three layers fail in different ways: an ending that is matched by case, a missing file, and an
  // explicit width of 0, which unlike an empty one does not fall back to the picture's width and
  // could not be divided into the screen.
  auto backdrop = createParallaxScroller_V2({{"data/gfx/narrow.YAML", 0.2, 0, 0, 300, {}, {}},
                                             {"data/gfx/missing.yaml", 0.2, 0, 0, 300, {}, {}},
                                             {"data/gfx/narrow.yaml", 0.2, 0, 0, 300, 0.0, {}},
                                             {"data/gfx/narrow.yaml", 0.2, 0, 0, 300, {}, {}}});
  TablePtr scrollers = scrollerOf(*backdrop)->extraData()->getTable("scrollers");
  ASSERT_EQ(scrollers->length(), 1u);  // the upper-case ending is a prefab, which is missing
  // The table closes up over the missing layers, but the z order still comes from the place in the
  // given list, 4 * 20.
  EXPECT_EQ(layer(*backdrop, 1)->at(1).asNode()->zOrder(), 80);  // still the fourth layer's z
  EXPECT_TRUE(log.contains("left out"));
  updateParallaxScroller(*scrollerOf(*backdrop));
}

TEST_F(ParallaxBackdropTest, TheCatalogueAddsToTheSceneItIsGivenAndRemovesNothing) {
  auto scene = Node::create("scene");
  ASSERT_TRUE(replaceScroller(*scene, 2));
  ASSERT_TRUE(replaceScroller(*scene, 8));
  EXPECT_EQ(scene->childCount(), 2u);  // a second backdrop beside the first
  // Entries count from 1 and end at 11, so 12 and 0 are the nearest numbers outside. Both are
  // refused and leave the scene as it was.
  EXPECT_FALSE(replaceScroller(*scene, 12));
  EXPECT_FALSE(replaceScroller(*scene, 0));
  EXPECT_EQ(scene->childCount(), 2u);
  ASSERT_EQ(scrollerDesc(6).size(), 4u);
  // Entry numbers start at 1 but the layers in the returned list at 0, so this is the second
  // farthest layer.
  EXPECT_EQ(scrollerDesc(6)[1].width, 1024);
  EXPECT_EQ(scrollerDesc(6)[3].selfspeedx, 50);
  ASSERT_EQ(scrollerDesc(1).size(), 3u);
  EXPECT_EQ(scrollerDesc(1)[2].filename, "data/prefab/title_layer1.prefab");
}

// Every layer of every backdrop, farthest first, as the game's design lists them.
TEST_F(ParallaxBackdropTest, TheCatalogueHoldsEveryLayerOfItsTable) {
  struct Layer {
    int entry;
    const char* file;  // below data/gfx/ when it ends in .yaml, else below data/prefab/
    double speedx, speedy, offsetx, offsety;
    // The defaults let a row stop after offsety. An empty optional is not equal to one that holds
    // 0, so a row that writes 0 expects the catalogue to state it too.
    std::optional<double> width = {}, selfspeedx = {};
  };
  const Layer table[] = {
      {1, "Background/title/title_layer3.yaml", 0.05, 0, 0, 325, {}, 0},
      {1, "Background/title/title_layer2.yaml", 0.1, 0, 0, 318, {}, -20},
      {1, "title_layer1.prefab", 1, 0, 0, 467},
      {2, "Background/ep1/bg1_layer3.yaml", 0, 0, 0, 227},
      {2, "Background/ep1/bg1_layer2.yaml", 0.2, 0, 0, 511},
      {2, "bg1_layer1.prefab", 0.5, 0, 0, 518},
      {3, "Background/ep2/bg2_layer3.yaml", 0, 0, 0, 254},
      {3, "Background/ep2/bg2_layer2.yaml", 0.3, 0.2, 0, 322},
      {3, "bg2_layer1.prefab", 0.5, 0, 0, 407},
      {4, "Background/ep3/bg3_layer3.yaml", 0, 0, 0, 200},
      {4, "Background/ep3/bg3_layer2.yaml", 0.2, 0, 0, 405},
      {4, "bg3_layer1.prefab", 0.5, 0, 0, 545},
      {5, "Background/ep4/bg4_layer2.yaml", 0.2, 0, 0, 384},
      {5, "bg4_layer1.prefab", 0.35, 0, 0, 400},
      {6, "Background/ep5/bg5_layer4.yaml", 0, 0, 0, 329},
      {6, "Background/ep5/bg5_layer3.yaml", 0.2, 0, 0, 334, 1024},
      {6, "Background/ep5/bg5_layer2.yaml", 0.5, 0, 500, 394},
      {6, "Background/ep5/bg5_layer1.yaml", 0.7, 0, 0, 670, {}, 50},
      {7, "bg901_layer3.prefab", 0, 0, 0, 232},
      {7, "Background/ep901/bg901_layer2.yaml", 0.2, 0, 0, 462},
      {7, "bg901_layer1.prefab", 0.5, 0, 0, 512},
      {8, "credits/1-2.yaml", 0, 0, 0, 95},
      {8, "credits/1-1.yaml", 0.1, 0, 0, 160, {}, -60},
      {9, "credits/2-2.yaml", 0, 0, 0, 95},
      {9, "credits/2-1.yaml", 0.1, 0, 0, 151, {}, 27},
      {10, "credits/3-2.yaml", 0, 0, 0, 95},
      {10, "credits/3-1.yaml", 0.1, 0, 0, 124, {}, -60},
      {11, "credits/4-2.yaml", 0, 0, 0, 95},
      {11, "credits/4-1.yaml", 0.1, 0, 0, 95, {}, 45},
  };
  for (int entry = 1; entry <= SCROLLER_DESC_COUNT; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    std::vector<const Layer*> expected;
    // Rows are collected in table order, so the comparison also checks the order of the layers
    // within an entry.
    for (const Layer& l : table)
      if (l.entry == entry) expected.push_back(&l);
    const std::vector<ScrollerLayerDesc>& layers = scrollerDesc(entry);
    // This has to stop the test on a mismatch, since the loop below indexes the expected rows by
    // the catalogue's size.
    ASSERT_EQ(layers.size(), expected.size());
    for (size_t i = 0; i < layers.size(); ++i) {
      const Layer& want = *expected[i];
      const ScrollerLayerDesc& got = layers[i];
      std::string file = want.file;
      // The ending picks the folder: "credits/1-2.yaml" becomes "data/gfx/credits/1-2.yaml", and
      // "bg1_layer1.prefab" becomes "data/prefab/bg1_layer1.prefab".
      bool yaml = file.ends_with(".yaml");
      EXPECT_EQ(got.filename, (yaml ? "data/gfx/" : "data/prefab/") + file) << "layer " << i + 1;
      EXPECT_DOUBLE_EQ(got.speedx, want.speedx) << want.file;
      EXPECT_DOUBLE_EQ(got.speedy, want.speedy) << want.file;
      EXPECT_DOUBLE_EQ(got.offsetx, want.offsetx) << want.file;
      EXPECT_DOUBLE_EQ(got.offsety, want.offsety) << want.file;
      EXPECT_EQ(got.width, want.width) << want.file;
      EXPECT_EQ(got.selfspeedx, want.selfspeedx) << want.file;
    }
  }
  EXPECT_TRUE(scrollerDesc(SCROLLER_DESC_COUNT + 1).empty());
}

TEST_F(ParallaxBackdropTest, ALoadedLevelsBackdropIsReplacedByItsEpisodesOutsideLevelMapping) {
  // This is the farthest layer of entry 6, so it comes first in the table whether or not the
  // entry's other layers can be built.
  writeFile("data/gfx/Background/ep5/bg5_layer4.yaml", "image: narrow.png\n");
  for (bool mapping : {false, true}) {
    device().set("levelMapping", mapping ? "1" : "0");
    initDisplayConstants();
    auto root = Node::create("level");
    addSpawnPoint(*root, {300, 500});
    root->addChild(createParallaxScroller_V2({{"data/gfx/narrow.yaml", 0.2, 0, 0, 300, {}, {}}}));
    saveLevel(*root, "level_2-7.dat");
    ASSERT_TRUE(GameArbiter::loadLevel(2, 7, false));
    steps(1);
    Node* level = GameArbiter::getPlayer()->parent();
    std::vector<Node*> backdrops;
    for (const auto& c : level->children())
      if (c->gameObject() && c->gameObject()->find(GAMEPLAY_SCROLLER_TYPE))
        backdrops.push_back(c.get());
    // Exactly one means the saved backdrop is gone, whereas replaceScroller by itself would leave
    // it beside the new one.
    ASSERT_EQ(backdrops.size(), 1u) << "mapping " << mapping;
    TablePtr first = layer(*backdrops[0], 1);
    std::string file = first->at(1).asNode()->gameObject()->get<BitmapSource>()->descFilename();
    // Episode 2 shows catalogue entry 6 (the art of episode 5); level mapping keeps its own.
    EXPECT_EQ(file, mapping ? "data/gfx/narrow.yaml" : "data/gfx/Background/ep5/bg5_layer4.yaml");
    stepsUntilLevel();
  }
}

TEST_F(ParallaxBackdropTest, TheEpisodesBackdropDecorationsMoveWhenPlayBeginsAtOnceAndAfterADeath) {
  // Episode 4's backdrop: a layer of a picture with a fading decoration on it.
  writeFile("data/gfx/Background/ep4/bg4_layer2.yaml", "image: narrow.png\n");
  {
    // The source nodes live only in this block. What the level shows later has to come from the
    // saved prefab, which is the second layer of catalogue entry 5.
    auto layerRoot = Node::create("layer");
    layerRoot->gameObject()->add<Sprite>();
    layerRoot->gameObject()->add<BitmapSource>()->load("data/gfx/narrow.yaml");
    // The decoration is a child of the layer's root, so starting and updating must reach below the
    // root to move it.
    Node* lamp = layerRoot->addChild(Node::create("lamp"));
    lamp->gameObject()->add<Sprite>();
    initBackgroundLoopFaderComponent(
        *addUserComponent(*lamp->gameObject(), GAMEPLAY_BG_LOOPFADER_TYPE));
    auto path = root() / "data/prefab/bg4_layer1.prefab";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(PlutoPersist::save({}, Value(layerRoot.get()), path.string()));
  }
  auto level = Node::create("level");
  addSpawnPoint(*level, {300, 500});
  // The saved backdrop has no lamp, so any lamp found later belongs to the episode's own.
  level->addChild(createParallaxScroller_V2({{"data/gfx/wide.yaml", 0.2, 0, 0, 300, {}, {}}}));
  saveLevel(*level, "level_4-3.dat");
  for (const char* start : {"first start", "after a death"}) {
    SCOPED_TRACE(start);
    // The second pass reloads the level that the first one loaded, so the order of the two
    // matters.
    ASSERT_TRUE(std::string(start) == "first start" ? GameArbiter::loadLevel(4, 3, false)
                                                    : GameArbiter::reloadCurrentLevel(false));
    stepsUntilLevel();
    steps(30);
    std::vector<Handle<Node>> lamps;
    getNodeWithSpecificTypeRecursively(lamps, *director().currentScene(),
                                       GAMEPLAY_BG_LOOPFADER_TYPE);
    // Without this an empty list would skip the loop and the test would pass with nothing checked.
    ASSERT_FALSE(lamps.empty());
    for (const Handle<Node>& lamp : lamps) {
      auto* fader =
          static_cast<UserComponent*>(lamp->gameObject()->find(GAMEPLAY_BG_LOOPFADER_TYPE));
      // The flag shows that the component was started, and the lowered alpha that it has been
      // updated since.
      EXPECT_TRUE(fader->extraData()->getBool("started"));
      EXPECT_LT(lamp->gameObject()->get<Sprite>()->alpha(), 1) << "fading";
    }
  }
}

}  // namespace
}  // namespace quop::testing
