// The prefabs of the data tree: every file loads through the persistence facade as the game
// and the editor load it, each palette object carries its kind, the backdrops get every
// layer of the catalogue, the hammer's dust is an emitter waiting for its strike; and a
// description with a mistake is refused with where it is.
#include "tools/levels/prefab_source.h"

#include <gtest/gtest.h>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/data_files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/backdrop_catalogue.h"
#include "persist/pluto_persist.h"
#include "tests/data/tree.h"
#include "tests/support/engine_fixture.h"
#include "tools/levels/level_objects.h"
#include "tools/levels/level_source.h"

namespace quop::levels {
namespace {

// Gives each test the mounted data tree and the object modules before it loads or parses a prefab.
// The mount check is fatal, so a test body does not run without the tree.
class PrefabTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(mountDataFolder(datatest::dataDir())) << "no data tree";
    setupObjectModules();
  }
  // Takes the bare prefab name and adds the folder and extension. The check is not fatal because a
  // fatal one can't be used in a function that returns a value, so callers must test the pointer
  // before using it. The node is moved out explicitly since a member of a local is not moved by a
  // plain return.
  static std::unique_ptr<Node> load(const std::string& name) {
    LoadedImage image = PlutoPersist::load({}, std::string(PREFAB_FOLDER) + name + ".prefab");
    EXPECT_TRUE(image) << name << ": " << image.error;
    return std::move(image.node);
  }
};

// The first loop takes its names from the tool's own list, so a new palette object is covered
// without a change here. The second is a fixed selection that ties prefab names to the component
// type their root must carry.
TEST_F(PrefabTest, EveryPrefabLoadsAndEachPaletteObjectCarriesItsKind) {
  for (const std::string& name : prefabObjectNames()) {
    SCOPED_TRACE(name);
    auto root = load(name);
    ASSERT_TRUE(root);
    // The lookup is on the root's own object, so a receiver on a child node would not do.
    EXPECT_TRUE(root->gameObject()->find(GC_EVENT_RECEIVER_TYPE)) << "the editor selects it by it";
  }
  struct Case {
    const char* prefab;
    int type;
  } cases[] = {
      {"coin", GAMEPLAY_COIN_TYPE},
      {"star", GAMEPLAY_STAR_TYPE},
      {"girl", GAMEPLAY_GOAL_TYPE},
      {"spawn_point", GAMEPLAY_SPAWNPOINT_TYPE},
      {"switch", GAMEPLAY_SWITCH_TYPE},
      {"door", GAMEPLAY_DOOR_TYPE},
      {"hammer", GAMEPLAY_HAMMER_TYPE},
      {"portal_in", GAMEPLAY_PORTALIN_TYPE},
      {"redapple", GAMEPLAY_REDAPPLE_TYPE},
      {"movingplatform", MOVING_PLATFORM_TYPE},
      {"camera_anchor", EDITOR_CAMERA_ANCHOR_TYPE},
      {"pressure_trigger", GAMEPLAY_PRESSURETRIGGER_TYPE},
      {"triggerghostplatform", GAMEPLAY_GHOSTPLATFORM_TYPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    auto root = load(c.prefab);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->gameObject()->find(c.type));
  }
}

TEST_F(PrefabTest, EveryBackdropOfTheCatalogueGetsAllItsLayers) {
  for (int entry = 1; entry <= 7; ++entry) {
    SCOPED_TRACE(entry);
    // A fresh scene for each entry, so no backdrop from the previous one can affect the count.
    auto scene = Node::create();
    Node* backdrop = replaceScroller(*scene, entry);
    ASSERT_NE(backdrop, nullptr);
    // The cast gives null both when the component is missing and when it is of another class, so
    // one check covers both.
    auto* comp = dynamic_cast<UserComponent*>(backdrop->gameObject()->find(GAMEPLAY_SCROLLER_TYPE));
    ASSERT_NE(comp, nullptr);
    TablePtr layers = comp->extraData()->getTable("scrollers");
    ASSERT_TRUE(layers);
    // The expected count comes from the catalogue itself, so adding a layer there needs no new
    // number here. A catalogue entry with three layers, for example, must give a table of length
    // three.
    EXPECT_EQ(layers->length(), scrollerDesc(entry).size()) << "a layer was left out";
  }
  // A prefab layer's root shows a picture, whose width tiles the layer.
  for (const char* name : {"bg1_layer1", "bg4_layer1", "bg901_layer3", "title_layer1"}) {
    auto root = load(name);
    ASSERT_TRUE(root) << name;
    Sprite* s = root->gameObject()->get<Sprite>();
    ASSERT_NE(s, nullptr) << name;
    // A root without a real picture, or with a very small one, fails here: the width is what the
    // layer is repeated by.
    EXPECT_GT(s->contentSize().x, 500) << name;
  }
}

TEST_F(PrefabTest, TheHammersDustWaitsForItsStrike) {
  auto dust = load("hammer_dust");
  ASSERT_TRUE(dust);
  auto* e = dust->gameObject()->get<ParticleEmitter>();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isPaused()) << "the hammer lets it go when it shows it";
  EXPECT_NE(e->textureFilename().find("dust"), std::string::npos);
  // Paused is not enough: with a frequency of 0 the emitter would be still for another reason, and
  // letting it go would show nothing.
  EXPECT_GT(e->frequency(), 0);
}

// An emitter sprays the picture of the display class's own bitmap folder, drawn at its scale.
TEST_F(PrefabTest, EmittersSprayTheirPictureFromEachBitmapFolder) {
  for (const char* folder : datatest::kBitmapFolders) {
    // Reset comes before the new folder is set, so that pictures found for the previous folder are
    // not reused and the new setting is the last word.
    resources().reset();
    resources().setBitmapFolder(std::string("data/") + folder + "/");
    for (const char* name : {"hammer_dust", "snow"}) {
      auto root = load(name);
      ASSERT_TRUE(root) << name;
      auto* e = root->gameObject()->get<ParticleEmitter>();
      ASSERT_NE(e, nullptr) << name;
      // Searching backwards from position 0 tests for a prefix. The closing slash matters:
      // "data/gfx" alone would also match a path in "data/gfx_960/", and the default folder's case
      // could pass with a picture from another one.
      EXPECT_EQ(resources()
                    .resolveImage(e->textureFilename())
                    .rfind(std::string("data/") + folder + "/", 0),
                0u)
          << name << " in " << folder << ": " << e->textureFilename();
    }
  }
}

TEST_F(PrefabTest, AMistakeInADescriptionIsNamedWithItsLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"object: bridge\n", "p.yaml:1: no level object is called 'bridge'"},
      {"object: coin\nnode: {}\n", "a prefab is 'object: <name>' or 'node: {...}'"},
      {"colour: red\n", "a prefab is 'object: <name>' or 'node: {...}'"},
      {"node:\n  size: 3\n", "p.yaml:2: a node has no field 'size'"},
      {"node:\n  at: [1]\n", "p.yaml:2: at is a point [x, y]"},
      {"node:\n  emitter: {glow: 1}\n", "p.yaml:2: an emitter has no setting 'glow'"},
      {"node:\n  children: {tile: a.yaml}\n", "p.yaml:2: children is a list of nodes"},
      {"node: [\n", "p.yaml:"},
      {"object: [coin]\n", "p.yaml:1: object must be a name"},
      {"node:\n  tile: [a.yaml]\n", "p.yaml:2: tile must be a name"},
      {"node:\n  tile: Item/coin.yaml\n  flip: maybe\n", "p.yaml:3: flip must be true or false"},
      {"node:\n  emitter: {paused: often}\n", "p.yaml:2: paused must be true or false"},
      {"node:\n  emitter: {texture: {a: 1}}\n", "p.yaml:2: texture must be a name"},
      // What the data tree lacks would show as a placeholder in the game.
      {"node:\n  tile: Item/no_coin.yaml\n",
       "p.yaml:2: no picture 'Item/no_coin.yaml' in the data tree"},
      {"node:\n  emitter: {texture: particle/rain.png}\n",
       "p.yaml:2: no picture 'particle/rain.png' in the data tree"},
      {"node:\n  children: [{prefab: hammer_dust}]\n", "p.yaml:2: a prefab places no other prefab"},
      {"node:\n  tile: Item/coin.yaml\n  notes: 2\n",
       "p.yaml:3: notes change the pictures of the node's emitter"},
      {"node:\n  {z: 1}: 2\n", "p.yaml:2: a key must be a plain name"},
      {"node:\n  emitter: {[life]: 1}\n", "p.yaml:2: a key must be a plain name"},
      {"node:\n  z: 1e300\n", "p.yaml:2: z must be from"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parsePrefab(c.text, "p.yaml");
      // Reached only when the parser accepts the text. It is not fatal, so the other cases still
      // run.
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& e) {
      // The expected message may be just a part of the error, as with "p.yaml:" for broken YAML,
      // where the rest of the wording is left open.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A missing input file is reported by a false return and not by an exception, unlike the
  // mistakes above, so a caller has to check the result.
  EXPECT_FALSE(buildPrefabFile((documents() / "missing.yaml").string(), documents().string()));
}

}  // namespace
}  // namespace quop::levels
