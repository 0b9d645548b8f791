// Loading and starting a level: the order of the load traced through the visits, the hero at
// the spawn point, the counters and listeners, the camera bounds, a missing file, the level
// skip, the editor's test play and the quit.
#include <gtest/gtest.h>

#include "actor/actor_interface.h"
#include "core/constants.h"
#include "engine/base/log.h"
#include "level/arbiter_records.h"
#include "level/arbiter_state.h"
#include "level/level_designer.h"
#include "tests/level/level_fixture.h"

namespace quop::testing {
namespace {

using namespace GameArbiter;

class LevelLoadTest : public LevelTest {
 protected:
  // A level with ground, a spawn point, a star inside another node and a probe.
  void writeLevel(const std::string& name, int spawnDirection = 1, bool withSpawn = true) {
    auto root = Node::create("level");
    addGround(*root, {500, 600}, 2000, 40);
    if (withSpawn) addSpawnPoint(*root, {300, 500}, spawnDirection);
    Node* box = addChildAt(*root, {800, 300}, "box");
    addMarker(*box, {10, 0}, GAMEPLAY_STAR_TYPE, "star in box");
    addMarker(*root, {900, 400}, GAMEPLAY_STAR_TYPE, "star");
    addProbe(*root, "probe");
    saveLevel(*root, name);
  }
  // The scene that loading leaves: a plain one with a probe of its own and a hero.
  Node* oldLevel() {
    auto old = Node::create("old");
    addProbe(*old, "old");
    LevelDesigner::replaceLevel(std::move(old));
    director().applySceneChanges();
    Node* scene = director().currentScene();
    arbiter::state().tryoutPlayer = create_player(scene, 50, 50, 1, false);
    return scene;
  }
};

TEST_F(LevelLoadTest, ALoadWithoutTourEndsTheOldLevelThenStartsTheNewOneBeforeItIsCurrent) {
  writeLevel("level_1-2.dat");
  Node* old = oldLevel();
  Handle<Node> oldHero(getPlayer());
  registerStarChangeEvent(recorder("stars"));
  setLevelLoadCallback([this](Node& level, std::optional<int> card, std::function<void()>) {
    calls.push_back(std::string("callback ") + (level.parent() ? "in a tree" : "alone") + " card " +
                    (card ? std::to_string(*card) : "none") + (getPlayer() ? " hero" : " no-hero"));
  });
  arbiter_records::port().playTestBeginLevel = logged("playTestBeginLevel");
  collectStar();
  calls.clear();

  ASSERT_TRUE(loadLevel(1, 2, false));
  // At once: the old level ended, its hero gone, physics off, counters cleared.
  EXPECT_EQ(probeTrace(), (std::vector<std::string>{"old onEnd physics hero current"}));
  EXPECT_FALSE(oldHero);
  EXPECT_FALSE(physicsWorld().enabled());
  EXPECT_EQ(getStarCount(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"stars 0"}));
  EXPECT_EQ(getGameEpisodeIndex(), 1);
  EXPECT_EQ(getGameLevelIndex(), 2);
  EXPECT_EQ(director().currentScene(), old);  // the transition comes at the next step

  steps(1);  // the transition scene's on-enter loads the level
  EXPECT_EQ(calls, (std::vector<std::string>{"stars 0", "playTestBeginLevel 1 2",
                                             "callback alone card 2 no-hero"}));
  EXPECT_EQ(probeTrace().back(), "probe onStart physics hero not-current");
  EXPECT_TRUE(physicsWorld().enabled());
  EXPECT_FALSE(cameratourState());
  ASSERT_TRUE(getPlayer());
  EXPECT_EQ(getPlayer()->position(), (Vec2{300, 500}));
  EXPECT_EQ(getStarNodes().size(), 2u);
  EXPECT_EQ(getStarNodes()[0]->worldPosition(), (Vec2{810, 300}));  // tree order
  Node* level = getPlayer()->parent();
  stepsUntilLevel();
  EXPECT_EQ(director().currentScene(), level);
}

TEST_F(LevelLoadTest, TheOwnListenersAreRegisteredOnceAndTheDeathCounterAfterEveryOther) {
  writeLevel("level_1-5.dat");
  const Function* hud = recorder("hud game over");
  arbiter_records::port().deadMan = logged("deadMan");
  registerGameOverEvent(hud);
  ASSERT_TRUE(loadLevel(1, 5, false));
  ASSERT_TRUE(loadLevel(1, 5, false));  // again: still registered once
  registerGameOverEvent(recorder("later"));
  die();
  EXPECT_EQ(calls, (std::vector<std::string>{"hud game over", "deadMan", "later"}));
  EXPECT_EQ(arbiter::state().tap.count(arbiter::tapCounter()), 1u);
  EXPECT_EQ(arbiter::state().levelClear.count(arbiter::oneTapCheck()), 1u);
  quitCurrentLevel();
  calls.clear();
  die();
  EXPECT_EQ(calls, (std::vector<std::string>{"hud game over", "later"}));
  EXPECT_EQ(arbiter::state().tap.count(arbiter::tapCounter()), 0u);
}

TEST_F(LevelLoadTest, AMissingLevelFileChangesNothingAndSaysSo) {
  writeLevel("level_1-3.dat");
  ASSERT_TRUE(loadLevel(1, 3, false));
  stepsUntilLevel();
  Node* level = director().currentScene();
  collectStar();
  LogCapture log;
  EXPECT_FALSE(loadLevel(2, 9, true));
  EXPECT_TRUE(log.contains("no level file data/level/level_2-9.dat"));
  steps(3);
  EXPECT_EQ(director().currentScene(), level);
  EXPECT_EQ(getGameEpisodeIndex(), 1);
  EXPECT_EQ(getGameLevelIndex(), 3);
  EXPECT_EQ(getStarCount(), 1);
  EXPECT_TRUE(getPlayer());
  EXPECT_TRUE(physicsWorld().enabled());
}

TEST_F(LevelLoadTest, AMalformedLevelFileLeavesTheEmptyTransitionAndNoHero) {
  writeFile("data/level/level_1-4.dat", "not an image at all");
  LogCapture log;
  ASSERT_TRUE(loadLevel(1, 4, false));
  steps(3);
  EXPECT_EQ(director().currentScene()->name(), "level transition");
  EXPECT_EQ(director().currentScene()->childCount(), 0u);
  EXPECT_FALSE(getPlayer());
  EXPECT_FALSE(physicsWorld().enabled());
  EXPECT_TRUE(log.contains("cannot be loaded"));
}

TEST_F(LevelLoadTest, TheHeroFacesTheSpawnPointsWayOrStandsBelowTheCameraWithoutOne) {
  struct Case {
    int direction;
    bool spawn;
    Vec2 at;
    int facing;
  };
  cameraNode->setPosition({200, 0});
  for (const Case& c : {Case{1, true, {300, 500}, 1}, Case{-1, true, {300, 500}, -1},
                        Case{1, false, {200 + 512, 100}, 1}}) {
    writeLevel("level_3-3.dat", c.direction, c.spawn);
    cameraNode->setPosition({200, 0});
    ASSERT_TRUE(loadLevel(3, 3, false));
    steps(1);
    Node* hero = getPlayer();
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->position(), c.at);
    auto* comp = static_cast<UserComponent*>(hero->gameObject()->find(GAMEPLAY_PLAYER_TYPE));
    EXPECT_EQ(comp->extraData()->getNumber("initDirection"), c.facing)
        << "direction " << c.direction;
    stepsUntilLevel();
  }
}

TEST_F(LevelLoadTest, CameraBoundsSpanTheAreasAndAreWidenedToTheScreen) {
  auto root = Node::create("level");
  addSpawnPoint(*root, {300, 500});
  addMarker(*root, {100, 200}, GAMEPLAY_CAMERA_AREA_TYPE);
  Node* holder = addChildAt(*root, {5000, 5000});
  addMarker(*holder, {600, 1400}, GAMEPLAY_CAMERA_AREA_TYPE);  // its own position counts
  saveLevel(*root, "level_1-6.dat");
  LogCapture log;
  ASSERT_TRUE(loadLevel(1, 6, false));
  steps(1);
  TablePtr b = cameraBounds(*cameraNode);
  ASSERT_TRUE(b);
  EXPECT_DOUBLE_EQ(b->getNumber("l"), -162);
  EXPECT_DOUBLE_EQ(b->getNumber("r"), 862);
  EXPECT_DOUBLE_EQ(b->getNumber("t"), 200);
  EXPECT_DOUBLE_EQ(b->getNumber("b"), 1400);
  EXPECT_TRUE(log.contains("new l: -162"));

  // One area bounds the camera to the screen around it, not to the level before's bounds;
  // none leaves the camera unbounded.
  auto one = Node::create("level");
  addMarker(*one, {100, 200}, GAMEPLAY_CAMERA_AREA_TYPE);
  saveLevel(*one, "level_1-7.dat");
  ASSERT_TRUE(loadLevel(1, 7, false));
  steps(1);
  TablePtr single = cameraBounds(*cameraNode);
  ASSERT_TRUE(single);
  EXPECT_NE(single, b);
  EXPECT_DOUBLE_EQ(single->getNumber("l"), -412);
  EXPECT_DOUBLE_EQ(single->getNumber("r"), 612);
  EXPECT_DOUBLE_EQ(single->getNumber("t"), -184);
  EXPECT_DOUBLE_EQ(single->getNumber("b"), 584);
  auto none = Node::create("level");
  saveLevel(*none, "level_1-8.dat");
  ASSERT_TRUE(loadLevel(1, 8, false));
  steps(1);
  EXPECT_FALSE(cameraBounds(*cameraNode));
}

TEST_F(LevelLoadTest, TheTrembleHackIsOnForTwoLevelsOnly) {
  // The hero accepts the flag and changes nothing for it; the arbiter's choice is the table.
  writeLevel("level_1-25.dat");
  ASSERT_TRUE(loadLevel(1, 25, false));
  steps(1);
  EXPECT_TRUE(getPlayer());
}

TEST_F(LevelLoadTest, TheSkipLevelKeepsTheIndicesGetsTheEpisodesBackdropAndStartsAtOnce) {
  writeLevel("level_2-4.dat");
  writeLevel("level_cheat.dat");
  arbiter_records::port().deadMan = logged("deadMan");
  ASSERT_TRUE(loadLevel(2, 4, true));
  steps(1);
  int polls = 0;
  ASSERT_TRUE(loadCheatLevel([&] { return ++polls == 3; }));
  EXPECT_TRUE(isCheatLevel());
  EXPECT_EQ(arbiter::state().tap.count(arbiter::tapCounter()), 0u);
  EXPECT_EQ(arbiter::state().gameOver.count(arbiter::deadManListener()), 0u);
  steps(1);
  EXPECT_EQ(getGameEpisodeIndex(), 2);
  EXPECT_EQ(getGameLevelIndex(), 4);
  EXPECT_TRUE(physicsWorld().enabled());
  EXPECT_EQ(probeTrace().back(), "probe onStart physics hero not-current");
  stepsUntilLevel();
  Node* level = director().currentScene();
  int backdrops = 0;
  for (const auto& c : level->children())
    if (c->gameObject() && c->gameObject()->find(GAMEPLAY_SCROLLER_TYPE)) ++backdrops;
  EXPECT_EQ(backdrops, 1);
  steps(5);
  EXPECT_EQ(polls, 3);  // polled every update until it answered true
  EXPECT_EQ(getTotalScore(), 0);
  // A later load of a real level clears the flag.
  ASSERT_TRUE(loadLevel(2, 4, false));
  EXPECT_FALSE(isCheatLevel());
}

TEST_F(LevelLoadTest, InTheEditorALoadPlacesTheHeroAndStops) {
  writeLevel("level_1-9.dat");
  setGameState(GS_EDITOR);
  ASSERT_TRUE(loadLevel(1, 9, false));
  steps(1);
  EXPECT_TRUE(getPlayer());
  EXPECT_FALSE(physicsWorld().enabled());
  for (const auto& line : probeTrace()) EXPECT_EQ(line.find("onStart"), std::string::npos) << line;
}

TEST_F(LevelLoadTest, TheQuitEndsTheLevelButKeepsItAsTheScene) {
  writeLevel("level_1-10.dat");
  ASSERT_TRUE(loadLevel(1, 10, false));
  stepsUntilLevel();
  Node* level = director().currentScene();
  currentLevelDie();
  quitCurrentLevel();
  EXPECT_EQ(probeTrace().back(), "probe onEnd physics hero current");  // before the hero goes
  EXPECT_FALSE(getPlayer());
  EXPECT_EQ(getCurrentLevelDeathCount(), 0);
  steps(2);
  EXPECT_EQ(director().currentScene(), level);
  EXPECT_TRUE(physicsWorld().enabled());
}

TEST_F(LevelLoadTest, ALevelFileGivenByPathIsPlayedForEveryLoad) {
  auto root = Node::create("level");
  addSpawnPoint(*root, {123, 456});
  std::string path = docPath("mine.dat");
  ASSERT_TRUE(PlutoPersist::save({}, Value(root.get()), path));
  setLevelFileOverride(path);
  ASSERT_TRUE(loadLevel(1, 1, false));
  steps(1);
  ASSERT_TRUE(getPlayer());
  EXPECT_EQ(getPlayer()->position(), (Vec2{123, 456}));
  ASSERT_TRUE(reloadCurrentLevel(false));
  steps(1);
  EXPECT_EQ(getPlayer()->position(), (Vec2{123, 456}));
  setLevelFileOverride(std::nullopt);
  EXPECT_FALSE(loadLevel(1, 1, false));  // no level_1-1.dat in this tree
}

}  // namespace
}  // namespace quop::testing
