// A description becomes the level's node tree as the game loads it: every object with its
// component and fixture, the markers of the camera, the episode's backdrop and the deadly
// line below, through a level file written by the persistence facade; and a description
// the game could not play is refused with where it goes wrong.
#include "tools/levels/level_assembly.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/data_files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "persist/pluto_persist.h"
#include "tests/data/tree.h"
#include "tests/support/engine_fixture.h"
#include "tools/levels/level_objects.h"
#include "tools/levels/level_player.h"

namespace quop::levels {
namespace {

// The tests share one path: a description is parsed, written as a level file and read back, and
// the helpers below search the loaded tree for components and fixtures. What they check is
// therefore what survives the file, not just what the assembler put in memory. The refusal cases
// and the last test call assembleLevel directly.
class LevelAssemblyTest : public EngineTest {
 protected:
  // The base fixture is set up first, as the tests write their files under its documents() folder.
  // A missing data tree is a fatal failure here, so googletest skips the test's body instead of
  // running it without data.
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(mountDataFolder(datatest::dataDir())) << "no data tree";
    setupObjectModules();
  }
  // Searches the whole tree, at any depth. The pointers returned do not own their nodes: the
  // caller has to keep the root alive while using them.
  static std::vector<Node*> withType(Node& root, int type) {
    std::vector<Handle<Node>> found;
    getNodeWithSpecificTypeRecursively(found, root, type);
    std::vector<Node*> out;
    for (auto& h : found) out.push_back(h.get());
    return out;
  }
  // Gives null when the object has no component of this type. Callers use the result unchecked
  // because they pass nodes that withType found for the same type.
  static UserComponent* comp(Node* n, int type) {
    return dynamic_cast<UserComponent*>(n->gameObject()->find(type));
  }
  // The level through its file, as the game reads it.
  std::unique_ptr<Node> built(const std::string& text, const std::string& name = "1-4.yaml") {
    // The name matters as much as the text: it decides the file name, the episode whose look the
    // level takes, and the prefix of error messages such as "1-4.yaml:5".
    LevelSource src = parseLevelSource(text, name);
    // Expectations instead of assertions, since a fatal googletest assertion cannot stand in a
    // function that returns a value. A failed load can thus come back as null, which is why the
    // tests assert the level before using it.
    EXPECT_TRUE(buildLevelFile(src, documents().string()));
    LoadedImage image = PlutoPersist::load({}, (documents() / src.fileName()).string());
    EXPECT_TRUE(image) << image.error;
    // The node is a member of a local object, not a local itself, so it is not moved out
    // implicitly and a unique_ptr cannot be copied.
    return std::move(image.node);
  }
  // The ground (and walls): solid boxes without a collision id.
  static std::vector<Fixture*> solidGround(Node& root) {
    std::vector<Fixture*> out;
    // Id 0 alone does not mean ground: sensors are left out, and so is an object with an apple
    // component, which would otherwise upset the counts and indices the tests rely on.
    for (Fixture* f : fixturesWithId(root, 0))
      if (!f->isSensor() && !f->node()->gameObject()->find(GAMEPLAY_REDAPPLE_TYPE))
        out.push_back(f);
    return out;
  }
  // The root's direct children holding a fixture with this collision id.
  static std::vector<Fixture*> fixturesWithId(Node& root, int id) {
    // Results follow the order of the root's children, and tests index into them: ground[1] is the
    // raised step, deadly[1] the line below the level. Fixtures deeper in the tree are not seen.
    std::vector<Fixture*> out;
    for (const auto& c : root.children())
      if (Fixture* f = c->gameObject()->get<Fixture>())
        if (f->collisionId() == id) out.push_back(f);
    return out;
  }
};

// The smallest level the tests share, with both ways to write ground: [from, to, top], or named
// fields that also give the bottom. It ends with a newline so that a test can append further
// sections to it.
const char* kSmall = R"(spawn: [150, 600]
goal: [1800, 400]
ground:
  - [0, 1000, 600]
  - {from: 1000, to: 2000, top: 400, bottom: 664}
ladders:
  - [900, 400, 600]
spikes:
  - [300, 400, 572]
turns:
  - [60, 450, 600]
stars: [[200, 560], [500, 560], [1500, 360]]
coins:
  - {x: 300, y: 560, count: 5, dx: 30}
apples:
  - [1600, 400]
)";

TEST_F(LevelAssemblyTest, EveryObjectComesBackFromTheLevelFileWithItsComponent) {
  auto level = built(kSmall);
  ASSERT_TRUE(level);
  auto spawns = withType(*level, GAMEPLAY_SPAWNPOINT_TYPE);
  ASSERT_EQ(spawns.size(), 1u);
  // Descriptions give the point at the feet: y 600 less 35 is 565.
  EXPECT_EQ(spawns[0]->position(), Vec2(150, 565)) << "the hero's origin, 35 above his feet";
  EXPECT_EQ(withType(*level, GAMEPLAY_GOAL_TYPE).size(), 1u);
  EXPECT_EQ(withType(*level, GAMEPLAY_STAR_TYPE).size(), 3u);
  auto coins = withType(*level, GAMEPLAY_COIN_TYPE);
  ASSERT_EQ(coins.size(), 5u);
  // The fifth coin is four steps from the first: 300 + 4 * 30 = 420, at the same height.
  EXPECT_EQ(coins[4]->position(), Vec2(420, 560));
  EXPECT_EQ(withType(*level, GAMEPLAY_REDAPPLE_TYPE).size(), 1u);
  EXPECT_EQ(fixturesWithId(*level, LADDER_COLLISION_TYPE).size(), 1u);
  EXPECT_EQ(fixturesWithId(*level, FLIPPER_COLLISION_TYPE).size(), 1u);
  // The spikes, and the unseen line far below that ends a fall.
  auto deadly = fixturesWithId(*level, SPIKE_COLLISION_TYPE);
  ASSERT_EQ(deadly.size(), 2u);
  // Well under the lowest ground, whose top is at 600, so that a hero standing in the level cannot
  // touch it.
  EXPECT_GT(deadly[1]->node()->position().y, 1200);
  EXPECT_TRUE(deadly[1]->isSensor());
  EXPECT_EQ(withType(*level, GAMEPLAY_SCROLLER_TYPE).size(), 1u) << "episode 1's backdrop";
}

TEST_F(LevelAssemblyTest, GroundIsOneBoxCentredOnItsNodeSoThatItsCornersCanBeGrabbed) {
  auto level = built(kSmall);
  ASSERT_TRUE(level);
  std::vector<Fixture*> ground = solidGround(*level);
  ASSERT_EQ(ground.size(), 2u);
  // The second ground entry, the one with an explicit bottom, so its height is known from the text
  // and does not depend on a default.
  Fixture* step = ground[1];
  EXPECT_EQ(step->shapeType(), ShapeType::Box);
  EXPECT_EQ(step->collisionId(), 0) << "a collision id would make it ungrabbable";
  EXPECT_EQ(step->centre(), Vec2());
  // From 1000 to 2000 is 1000 wide, half of it 500, with the middle at 1500. From 400 to 664 is
  // 264 high, half of it 132, with the middle at 532.
  EXPECT_DOUBLE_EQ(step->halfWidth(), 500);
  EXPECT_DOUBLE_EQ(step->halfHeight(), 132);
  EXPECT_EQ(step->node()->position(), Vec2(1500, 532));
  EXPECT_FALSE(step->isSensor());
}

TEST_F(LevelAssemblyTest, CameraAreasAndTourAnchorsComeFromTheLevelsExtentUnlessGiven) {
  auto level = built(kSmall);
  ASSERT_TRUE(level);
  auto areas = withType(*level, GAMEPLAY_CAMERA_AREA_TYPE);
  ASSERT_EQ(areas.size(), 2u);
  // From x 0 to 2000; below the lowest ground top and its tiles, a screen high at least.
  EXPECT_EQ(areas[0]->position().x, 0);
  EXPECT_EQ(areas[1]->position().x, 2000);
  EXPECT_EQ(areas[1]->position().y, 704);
  // 704 - 768 = -64: the upper corner may lie higher than this but not lower, or the area would be
  // less than a screen high.
  EXPECT_LE(areas[0]->position().y, 704 - 768);
  auto anchors = withType(*level, EDITOR_CAMERA_ANCHOR_TYPE);
  ASSERT_GE(anchors.size(), 2u);
  // Indices count from 1 in the order the anchors are found, while i counts from 0.
  for (size_t i = 0; i < anchors.size(); ++i)
    EXPECT_EQ(comp(anchors[i], EDITOR_CAMERA_ANCHOR_TYPE)->extraData()->getNumber("index"), i + 1);
  EXPECT_LT(anchors.front()->position().x, anchors.back()->position().x) << "spawn to goal";

  // Points given in the description replace the derived ones instead of joining them: three areas,
  // not five. The anchors run from right to left here, to show that they keep the written order
  // and are not sorted by x.
  auto given = built(std::string(kSmall) +
                     "areas: [[0, 0], [3000, 800], [100, 900]]\n"
                     "anchors: [[500, 300], {x: 100, y: 300, idle: 2}]\n");
  ASSERT_TRUE(given);
  EXPECT_EQ(withType(*given, GAMEPLAY_CAMERA_AREA_TYPE).size(), 3u);
  auto two = withType(*given, EDITOR_CAMERA_ANCHOR_TYPE);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1]->position(), Vec2(100, 300));
  EXPECT_EQ(comp(two[1], EDITOR_CAMERA_ANCHOR_TYPE)->extraData()->getNumber("index"), 2);
}

TEST_F(LevelAssemblyTest, ChristmasGroundIsSnowyAndTheSkipLevelHoldsNoBackdrop) {
  // The same text as in the other tests, so the snow can come from nothing but the episode number
  // in the name.
  auto snowy = built(kSmall, "901-3.yaml");
  ASSERT_TRUE(snowy);
  ASSERT_FALSE(solidGround(*snowy).empty());
  Node* ground = solidGround(*snowy)[0]->node();
  ASSERT_GT(ground->childCount(), 0u);
  // The picture is on a child of the ground's node, while the node itself carries the fixture; the
  // assertion above keeps child(0) valid.
  EXPECT_NE(ground->child(0)->gameObject()->get<BitmapSource>()->descFilename().find("snow"),
            std::string::npos);
  auto cheat = built(kSmall, "cheat.yaml");
  ASSERT_TRUE(cheat);
  EXPECT_TRUE(withType(*cheat, GAMEPLAY_SCROLLER_TYPE).empty())
      << "the game adds the episode's backdrop to the skip level itself";
}

TEST_F(LevelAssemblyTest, ALevelTheGameCouldNotPlayIsRefused) {
  // Each text breaks one rule. The message is looked for as a part of the error; where a single
  // entry is at fault it includes the file and the line, so adding a line to a text shifts the
  // number expected.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"goal: [9, 9]\nstars: [[1, 1], [2, 2], [3, 3]]\n", "has no spawn point"},
      {"spawn: [9, 9]\nstars: [[1, 1], [2, 2], [3, 3]]\n", "has no goal"},
      {"spawn: [9, 9]\ngoal: [9, 9]\nstars: [[1, 1], [2, 2]]\n", "three stars, not 2"},
      {"spawn: [9, 9]\ngoal: [9, 9]\nstars: [[1, 1], [2, 2], [3, 3]]\nground:\n  - [5, 5, 9]\n",
       "1-4.yaml:5: ground: 'to' must be larger"},
      {"spawn: [9, 9]\ngoal: [9, 9]\nstars: [[1, 1], [2, 2], [3, 3]]\nladders:\n  - [5, 9, 2]\n",
       "1-4.yaml:5: ladder: 'bottom' must be larger"},
      {"spawn: {x: 9, y: 9, facing: up}\ngoal: [9, 9]\nstars: [[1, 1], [2, 2], [3, 3]]\n",
       "1-4.yaml:1: facing is left or right"},
      {"spawn: [9, 9]\ngoal: [9, 9]\nstars: [[1, 1], [2, 2], [3, 3]]\ncoins:\n  - {x: 1, y: 1, "
       "count: 0}\n",
       "1-4.yaml:5: coin: count must be 1 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Parsed outside the try block: these texts have to read without error, and the refusal has to
    // come from the assembly.
    LevelSource src = parseLevelSource(c.text, "1-4.yaml");
    try {
      assembleLevel(src);
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The same fault reaches a caller of buildLevelFile as false, not as an exception.
    EXPECT_FALSE(buildLevelFile(src, documents().string()));
  }
  // A refused description must not leave a level file behind, not even a partial one.
  EXPECT_FALSE(std::filesystem::exists(documents() / "level_1-4.dat"));
}

// Senders drive the responders they name: the reference of each lever, crank and plate
// points at the component of the object with that id, through the level file.
TEST_F(LevelAssemblyTest, SendersDriveTheRespondersTheyNameById) {
  // The senders stand before their responders in the text, so a name has to resolve to an object
  // described further down.
  auto level = built(std::string(kSmall) + R"(switches:
  - {x: 400, y: 600, responder: gate}
holdswitches:
  - {x: 450, y: 600, responder: bridge}
pressureplates:
  - {x: 500, top: 550, responder: lift}
doors:
  - {id: gate, x: 700, top: 600}
ghosts:
  - {id: bridge, x: 800, y: 615}
movers:
  - {id: lift, x: 1200, y: 500, dy: -200, trigger: 1}
portals:
  - {x: 300, y: 600, to: [1700, 400]}
)");
  ASSERT_TRUE(level);
  struct Case {
    int sender, responder;
  } cases[] = {{GAMEPLAY_SWITCH_TYPE, GAMEPLAY_DOOR_TYPE},
               {GAMEPLAY_HOLDSWITCH_TYPE, GAMEPLAY_GHOSTPLATFORM_TYPE},
               {GAMEPLAY_PRESSURETRIGGER_TYPE, MOVING_PLATFORM_TYPE}};
  for (const Case& c : cases) {
    auto senders = withType(*level, c.sender);
    ASSERT_EQ(senders.size(), 1u) << c.sender;
    // The reference is held in two steps: the field contains a UserDataDesc, and that one leads to
    // the component. Both are asserted, as a lost reference would otherwise be dereferenced as
    // null.
    auto ref =
        comp(senders[0], c.sender)->extraData()->get("responder").asInstanceOf<UserDataDesc>();
    ASSERT_TRUE(ref);
    auto* target = ref->get().asComponentOf<UserComponent>();
    ASSERT_NE(target, nullptr) << c.sender;
    // Compares the type of the component, not just its presence, since a sender pointing at some
    // other component of the target would be wrong too.
    EXPECT_EQ(target->type(), c.responder);
  }
  auto in = withType(*level, GAMEPLAY_PORTALIN_TYPE);
  ASSERT_EQ(in.size(), 1u);
  auto out = comp(in[0], GAMEPLAY_PORTALIN_TYPE)
                 ->extraData()
                 ->get("portalOut")
                 .asInstanceOf<UserDataDesc>();
  ASSERT_TRUE(out && out->get().asComponentOf<UserComponent>());
  // The exit is given at foot height like the spawn point: 400 - 35 = 365.
  EXPECT_EQ(out->get().asComponentOf<UserComponent>()->node()->position(), Vec2(1700, 365));

  // An empty message marks a text that must be accepted. That text also repeats the spikes and
  // coins sections already in kSmall, so a section that occurs twice has to be readable.
  struct Bad {
    const char* text;
    const char* message;
  } bad[] = {
      {"switches:\n  - {x: 1, y: 1, responder: nobody}\n", "switch: no object is named 'nobody'"},
      {"doors:\n  - {id: a, x: 1, top: 1}\n  - {id: a, x: 5, top: 1}\n",
       "a second object named 'a'"},
      {"bumpers:\n  - {x: 1, y: 1}\nspikes:\n  - {from: 1, to: 9, top: 5}\ncoins:\n  - {x: 1, y: "
       "1, "
       "count: 2}\nholes:\n  - [1, 1, 9, 9]\nstones:\n  - {x: 1, y: 1, id: rock}\nswitches:\n  - "
       "{x: "
       "1, y: 1, responder: rock}\n",
       ""},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    LevelSource src = parseLevelSource(std::string(kSmall) + b.text, "1-4.yaml");
    if (!*b.message) {
      EXPECT_NO_THROW(assembleLevel(src)) << "a stone answers a sender's action";
      continue;
    }
    try {
      assembleLevel(src);
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
      // Errors about names must also tell the place in the source, whatever their wording.
      EXPECT_NE(std::string(e.what()).find("1-4.yaml:"), std::string::npos) << e.what();
    }
  }
}

// The game's own levels: every description assembles, carries a script that reads, and the
// plan names each of them (check-levels plays them).
TEST_F(LevelAssemblyTest, EveryLevelOfTheGameAssemblesWithARecordedSolution) {
  auto dir = datatest::sourceDir() / "content/levels";
  std::set<std::string> planned;
  // An unreadable plan gives an empty set, and then every level but 1-1 is reported as unplanned.
  std::istringstream plan(readTextFile((dir / "plan.txt").string()).value_or(""));
  for (std::string line; std::getline(plan, line);)
    if (!line.empty() && line[0] != '#') planned.insert(line.substr(0, line.find(' ')));
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".yaml") continue;
    ++count;
    std::string name = e.path().stem().string();
    SCOPED_TRACE(name);
    // A level that does not assemble is recorded and the loop goes on, so one run lists all such
    // levels. A missing .taps file, by contrast, ends the test at once.
    try {
      LevelSource src = loadLevelSource(e.path().string());
      auto root = assembleLevel(src);
      EXPECT_EQ(withType(*root, GAMEPLAY_STAR_TYPE).size(), 3u);
    } catch (const SourceError& err) {
      ADD_FAILURE() << err.what();
    }
    auto taps = readTextFile((dir / (name + ".taps")).string());
    ASSERT_TRUE(taps) << "no recorded solution";
    std::string script = tapTextOfSolution(*taps);
    // An empty script is valid: it stands for a level that is cleared without a tap.
    EXPECT_TRUE(script.empty() || parseTapText(script)) << script;
    EXPECT_TRUE(planned.count(name) || name == "1-1") << "not in plan.txt";
  }
  // Without this, a folder holding no descriptions would pass, as the loop would check nothing.
  EXPECT_GE(count, 1);
}

}  // namespace
}  // namespace quop::levels
