// Every kind of object a level description can place comes out of the level file as the
// editor would have made it (its component with the designer's fields, its links to other
// objects), and a level that holds one of each loads and plays to its clear in the real game,
// its objects running.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

#include "core/helpers.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/base/log.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "mechanics/level_object.h"
#include "persist/pluto_persist.h"
#include "tests/data/tree.h"
#include "tests/support/engine_fixture.h"
#include "tools/levels/level_assembly.h"
#include "tools/levels/level_objects.h"
#include "tools/levels/level_player.h"
#include "tools/levels/tool_session.h"

namespace quop::levels {
namespace {

std::string fixtureText() {
  return readTextFile((datatest::sourceDir() / "tests/data/levels/every_kind.yaml").string())
      .value_or("");
}

std::vector<Node*> withType(Node& root, int type) {
  std::vector<Handle<Node>> found;
  getNodeWithSpecificTypeRecursively(found, root, type);
  std::vector<Node*> out;
  for (auto& h : found) out.push_back(h.get());
  return out;
}

UserComponent* comp(Node* n, int type) { return userComponentOf(n->gameObject(), type); }

// The component a typed reference field holds.
UserComponent* referred(Node* n, int type, const char* field) {
  auto ref = comp(n, type)->extraData()->get(field).asInstanceOf<UserDataDesc>();
  return ref ? ref->get().asComponentOf<UserComponent>() : nullptr;
}

class LevelKindsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(mountDataFolder(datatest::dataDir())) << "no data tree";
    setupObjectModules();
    std::string text = fixtureText();
    ASSERT_FALSE(text.empty()) << "no fixture";
    LevelSource src = parseLevelSource(text, "cheat.yaml");
    ASSERT_TRUE(buildLevelFile(src, documents().string()));
    LoadedImage image = PlutoPersist::load({}, (documents() / src.fileName()).string());
    ASSERT_TRUE(image) << image.error;
    level = std::move(image.node);
  }
  // The one node of the level carrying a component of `type`.
  Node* one(int type) {
    auto nodes = withType(*level, type);
    EXPECT_EQ(nodes.size(), 1u) << "type " << type;
    return nodes.empty() ? nullptr : nodes[0];
  }
  Table& record(int type) { return *comp(one(type), type)->extraData(); }
  std::unique_ptr<Node> level;
};

TEST_F(LevelKindsTest, EveryKindComesBackWithItsComponent) {
  const int kinds[] = {
      GAMEPLAY_SPAWNPOINT_TYPE,
      GAMEPLAY_GOAL_TYPE,
      GAMEPLAY_STAR_TIMER_TYPE,
      GAMEPLAY_BIG_COIN_TYPE,
      GAMEPLAY_KEY_TYPE,
      GAMEPLAY_TREASURE_CHEST_TYPE,
      GAMEPLAY_REDAPPLE_TYPE,
      GAMEPLAY_SWITCH_TYPE,
      GAMEPLAY_HOLDSWITCH_TYPE,
      GAMEPLAY_PRESSURETRIGGER_TYPE,
      GAMEPLAY_PUSHTRIGGER_TYPE,
      GAMEPLAY_DOOR_TYPE,
      GAMEPLAY_GHOSTPLATFORM_TYPE,
      MOVING_PLATFORM_TYPE,
      GAMEPLAY_AUTOFLIPBOARD_TYPE,
      GAMEPLAY_HAMMER_TYPE,
      GAMEPLAY_HITTRIGGER_TYPE,
      GAMEPLAY_CAMERATRIGGER_TYPE,
      GAMEPLAY_BOOT_TYPE,
      GAMEPLAY_BUMPER_TYPE,
      GAMEPLAY_HOLE_TYPE,
      GAMEPLAY_PORTALIN_TYPE,
      GAMEPLAY_PORTALOUT_TYPE,
      GAMEPLAY_ROLLINGSTONE_TYPE,
      GAMEPLAY_FRAGILEBOARD_TYPE,
      GAMEPLAY_SPEEDPLATFORM_TYPE,
      GAMEPLAY_CONSTANTFORCE_TYPE,
      GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE,
      GAMEPLAY_FLIP_MARKER_STICK_TYPE,
      GAMEPLAY_BOX_TYPE,
      GAMEPLAY_BOXMAKER_TYPE,
      GAMEPLAY_EXPLOSION_TYPE,
      GAMEPLAY_DOG_TYPE,
      GAMEPLAY_BG_ROTATION_TYPE,
      GAMEPLAY_BG_SWING_TYPE,
      GAMEPLAY_BG_LOOPFADER_TYPE,
      GAMEPLAY_BG_KEYFRAME_TYPE,
      GAMEPLAY_BG_ANIMATION_PLAYER_TYPE,
      GAMEPLAY_BG_PARTICLE_CHANGER_TYPE,
  };
  for (int type : kinds) {
    SCOPED_TRACE(type);
    one(type);
  }
  EXPECT_EQ(withType(*level, GAMEPLAY_STAR_TYPE).size(), 3u);
  EXPECT_EQ(withType(*level, GAMEPLAY_ROPE_TYPE).size(), 3u) << "three segments";
  EXPECT_EQ(withType(*level, GAMEPLAY_FLIPMAKER_TYPE).size(), 2u) << "a sign on each post";
  EXPECT_EQ(withType(*level, GAMEPLAY_CAMERA_AREA_TYPE).size(), 2u);
  EXPECT_EQ(withType(*level, EDITOR_CAMERA_ANCHOR_TYPE).size(), 2u);
}

TEST_F(LevelKindsTest, DesignerFieldsAndLinksAreTheDescriptions) {
  // The star timer guards the star named quick, the one at (700, 100).
  UserComponent* star =
      referred(one(GAMEPLAY_STAR_TIMER_TYPE), GAMEPLAY_STAR_TIMER_TYPE, "linkedStar");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->node()->position(), Vec2(700, 100));
  EXPECT_EQ(paramNumber(record(GAMEPLAY_STAR_TIMER_TYPE), "dismissTime"), 2);

  // Senders and triggers drive what they name.
  struct Link {
    int sender, responder;
  } links[] = {{GAMEPLAY_SWITCH_TYPE, GAMEPLAY_DOOR_TYPE},
               {GAMEPLAY_HOLDSWITCH_TYPE, MOVING_PLATFORM_TYPE},
               {GAMEPLAY_PRESSURETRIGGER_TYPE, GAMEPLAY_GHOSTPLATFORM_TYPE},
               {GAMEPLAY_PUSHTRIGGER_TYPE, GAMEPLAY_AUTOFLIPBOARD_TYPE},
               {GAMEPLAY_HITTRIGGER_TYPE, GAMEPLAY_HAMMER_TYPE},
               {GAMEPLAY_CAMERATRIGGER_TYPE, GAMEPLAY_DOOR_TYPE}};
  for (const Link& l : links) {
    SCOPED_TRACE(l.sender);
    UserComponent* r = referred(one(l.sender), l.sender, "responder");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type(), l.responder);
  }
  EXPECT_TRUE(record(GAMEPLAY_SWITCH_TYPE).getBool("state")) << "the lever starts on";
  EXPECT_EQ(record(GAMEPLAY_HITTRIGGER_TYPE).getNumber("collisionCount"), 1);
  EXPECT_TRUE(record(GAMEPLAY_CAMERATRIGGER_TYPE).getBool("allowRepeatTrigger"));

  // The rope: three segments of 60, each hanging from the one above.
  auto segments = withType(*level, GAMEPLAY_ROPE_TYPE);
  ASSERT_EQ(segments.size(), 3u);
  for (size_t i = 0; i < segments.size(); ++i) {
    Fixture* f = segments[i]->gameObject()->get<Fixture>();
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(2 * f->halfHeight(), 60);
    EXPECT_TRUE(f->isSensor()) << "the hero passes through a rope he does not hold";
    if (i > 0) {
      EXPECT_EQ(segments[i]->parent(), segments[i - 1]);
    }
  }
  EXPECT_EQ(segments[2]->worldPosition(), Vec2(2000, 280));

  struct Number {
    int type;
    const char* field;
    double value;
  } numbers[] = {
      {GAMEPLAY_BOXMAKER_TYPE, "frequency", 1},
      {GAMEPLAY_BOXMAKER_TYPE, "force", 50},
      {GAMEPLAY_EXPLOSION_TYPE, "range", 300},
      {GAMEPLAY_EXPLOSION_TYPE, "power", 400},
      {GAMEPLAY_AUTOFLIPBOARD_TYPE, "speed", 90},
      {GAMEPLAY_FRAGILEBOARD_TYPE, "crashTime", 1.2},
      {MOVING_PLATFORM_TYPE, "elapsedTime", 0.5},
      {GAMEPLAY_CONSTANTFORCE_TYPE, "forceX", 0.5},
      {GAMEPLAY_BG_ROTATION_TYPE, "speed", 30},
      {GAMEPLAY_BG_SWING_TYPE, "deltaDegree", 20},
      {GAMEPLAY_BG_SWING_TYPE, "waitTimeMax", 2},
      {GAMEPLAY_BG_SWING_TYPE, "animDuration", 0.3},
      {GAMEPLAY_BG_LOOPFADER_TYPE, "alphaMin", 100},
      {GAMEPLAY_BG_KEYFRAME_TYPE, "animDurationMax", 2},
      {GAMEPLAY_BG_ANIMATION_PLAYER_TYPE, "maxWait", 2},
      {GAMEPLAY_BG_PARTICLE_CHANGER_TYPE, "freq", 2},
  };
  for (const Number& n : numbers) {
    SCOPED_TRACE(n.field);
    EXPECT_DOUBLE_EQ(paramNumber(record(n.type), n.field), n.value);
  }
  EXPECT_FALSE(record(GAMEPLAY_AUTOFLIPBOARD_TYPE).getBool("needTrigger"));
  EXPECT_NEAR(one(GAMEPLAY_AUTOFLIPBOARD_TYPE)->transform()->rotation(),
              10 * std::numbers::pi / 180, 1e-9);
  // The box maker's mouth turned down, the node animation kept with the decoration, the notes'
  // emitter on theirs.
  Node* maker = one(GAMEPLAY_BOXMAKER_TYPE);
  ASSERT_GT(maker->childCount(), 0u);
  EXPECT_NEAR(maker->child(0)->transform()->rotation(), std::numbers::pi / 2, 1e-9);
  auto* anim = one(GAMEPLAY_BG_ANIMATION_PLAYER_TYPE)->gameObject()->get<KeyframeAnimation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_GT(anim->duration(0), 0) << "the hop is stored in slot 0";
  auto* notes = one(GAMEPLAY_BG_PARTICLE_CHANGER_TYPE)->gameObject()->get<ParticleEmitter>();
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->textureFilename(), "UI/title/note_1.png")
      << "named within the bitmap folder, as the changer names the notes";
}

TEST_F(LevelKindsTest, MistakesInTheNewKindsAreNamedWithTheirLine) {
  const std::string base = "spawn: [9, 9]\ngoal: [9, 9]\nstars: [[1, 1], [2, 2], [3, 3]]\n";
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"startimers:\n  - {x: 1, y: 1, star: nobody}\n",
       "cheat.yaml:5: startimer: no star is named"},
      {"stars2: 1\n", "unknown section"},
      {"ropes:\n  - {x: 1, y: 1, length: 0}\n", "cheat.yaml:5: rope: a length above 0"},
      {"ropes:\n  - {x: 1, y: 1, length: 90, segments: 40}\n", "cheat.yaml:5: rope:"},
      // Once converted to an int with undefined behaviour on the way to this refusal.
      {"ropes:\n  - {x: 1, y: 1, length: 90, segments: 1e300}\n", "cheat.yaml:5: rope:"},
      {"hittriggers:\n  - [1, 1, 0, 9]\n", "cheat.yaml:5: hittrigger: w and h must be above 0"},
      {"cameratriggers:\n  - {x: 1, y: 1, w: 5, h: 5, responder: nobody}\n",
       "cheat.yaml:5: cameratrigger: no object is named 'nobody'"},
      {"boxes:\n  - {x: 1, y: 1, force: 3}\n", "cheat.yaml:5: box: 'force' must be a point"},
      {"startimers:\n  - {x: 1, y: 1, star: 3}\n",
       "cheat.yaml:5: startimer: 'star' must be a name"},
      {"switches:\n  - {x: 1, y: 1, responder: 7}\n", "'responder' must be a name"},
      {"flipboards:\n  - {x: 1, y: 1, spin: 3}\n", "flipboard has no field 'spin'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      assembleLevel(parseLevelSource(base + c.text, "cheat.yaml"));
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Two stars of one name leave the timer's choice open.
  std::string twice =
      "spawn: [9, 9]\ngoal: [9, 9]\nstars:\n  - {x: 1, y: 1, id: a}\n"
      "  - {x: 2, y: 1, id: a}\n  - [3, 3]\n";
  EXPECT_THROW(assembleLevel(parseLevelSource(twice, "cheat.yaml")), SourceError);
}

// The real game plays the level: it loads, the hero walks to the goal and clears it, and the
// objects that act by themselves have acted on the way.
class EveryKindPlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    started_ = startToolSession(datatest::dataDir().string());
    dir_ =
        std::filesystem::temp_directory_path() / ("quop-kinds-test-" + std::to_string(::getpid()));
    if (started_)
      started_ = buildLevelFile(parseLevelSource(fixtureText(), "cheat.yaml"), dir_.string());
  }
  static void TearDownTestSuite() {
    if (started_) endToolSession();
    std::filesystem::remove_all(dir_);
  }
  static inline bool started_ = false;
  static inline std::filesystem::path dir_;
};

TEST_F(EveryKindPlayTest, ALevelHoldingOneOfEachLoadsAndPlaysToItsClear) {
  ASSERT_TRUE(started_) << "no data tree at " << datatest::dataDir();
  LevelPlayer player;
  ASSERT_TRUE(player.prepare((dir_ / "level_cheat.dat").string(), 4, 8));
  LogCapture log;
  PlayReport r = player.playHere(scriptedTaps({}), 3000);
  EXPECT_EQ(r.outcome, PlayReport::Clear) << r.line();
  EXPECT_EQ(r.stars, 0) << "the stars hang out of reach";
  EXPECT_GE(r.coins, 1003) << "the coins and the big coin on his way";
  // Broken level data is logged with one of these (each kind names itself).
  for (const char* broken : {"No fixture", "No physics", "No animation", "cannot proceed",
                             "will fail", "internal error", "should have a mouth", "Incompatible"})
    EXPECT_FALSE(log.contains(broken)) << broken;

  Node* scene = director().currentScene();
  ASSERT_NE(scene, nullptr);
  // The timer has dismissed its star; the other two still hang there.
  auto stars = withType(*scene, GAMEPLAY_STAR_TYPE);
  EXPECT_EQ(stars.size(), 2u);
  for (Node* s : stars) EXPECT_NE(s->position(), Vec2(700, 100));
  // The maker has poured out boxes, one a second; the spinning board and the decoration turn.
  EXPECT_GE(withType(*scene, GAMEPLAY_BOX_TYPE).size(), 4u);
  Node* board = withType(*scene, GAMEPLAY_AUTOFLIPBOARD_TYPE).at(0);
  EXPECT_GT(board->transform()->rotation(), 30 * std::numbers::pi / 180);
  Node* spinner = withType(*scene, GAMEPLAY_BG_ROTATION_TYPE).at(0);
  EXPECT_GT(spinner->transform()->rotation(), 0.5);
  // The shuttle has left its place; the pushed stone has rolled along the shelf.
  EXPECT_NE(withType(*scene, MOVING_PLATFORM_TYPE).at(0)->position(), Vec2(1500, 150));
  EXPECT_GT(withType(*scene, GAMEPLAY_ROLLINGSTONE_TYPE).at(0)->position().x, 1650);
}

}  // namespace
}  // namespace quop::levels
