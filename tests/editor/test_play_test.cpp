// Test play: a shipped level played to its clear inside the editor and put back as it was,
// with the camera and physics world; Replay playing the edited level again from its start;
// the buttons and switches of test play; nothing booked in the player's save.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/level_dialogs.h"
#include "editor/test_play.h"
#include "engine/base/log.h"
#include "engine/physics/physics_world.h"
#include "level/game_arbiter.h"
#include "persist/pluto_persist.h"
#include "persist/save_data.h"
#include "tests/editor/editor_files.h"
#include "tests/editor/editor_fixture.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/multi_state_button.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// A recorded script: presses at steps of play, each held until its release step (or one).
struct Press {
  int down, up;
};
std::vector<Press> parseTaps(const std::string& taps) {
  std::vector<Press> out;
  size_t i = 0;
  while (i < taps.size()) {
    size_t end = taps.find(',', i);
    if (end == std::string::npos) end = taps.size();
    const std::string item = taps.substr(i, end - i);
    const size_t colon = item.find(':');
    int down = 0, up = 0;
    std::from_chars(item.data(), item.data() + (colon == std::string::npos ? item.size() : colon),
                    down);
    up = down + 1;
    if (colon != std::string::npos)
      std::from_chars(item.data() + colon + 1, item.data() + item.size(), up);
    out.push_back({down, up});
    i = end + 1;
  }
  return out;
}

class TestPlayTest : public EditorTest {
 protected:
  void choose(Vec2 entry) {
    press({40, 40}, 2);
    release(entry, 2);
    steps(1);
  }
  void tryout() { choose({312, 484}); }
  void clickButton(const Button& b) { click(b.getPos() + Vec2{10, 10}); }
  // Exit tryout, and the scene change it asks for made before any update of the level
  // (its backdrop's animations run in the editor, so a step later its image has moved on).
  void exitTryoutNow() {
    const Vec2 at = tryoutButtons().exit->getPos() + Vec2{10, 10};
    press(at);
    release(at);
    director().applySceneChanges();
  }
  std::vector<uint8_t> image(Node* n) { return *PlutoPersist::saveToBuffer({}, Value(n)); }
  // A key pressed and let go: in test play one tap.
  void tap() {
    key(EventType::KeyDown, KEY_SPACE);
    key(EventType::KeyUp, KEY_SPACE);
  }
  // The key press that ends the camera tour, then the recorded presses from that step on,
  // until the clear is logged or `limit` steps have run; true at the clear.
  bool playUntilClear(const std::string& taps, LogCapture& log, int limit = 4000) {
    tap();
    steps(1);
    const std::vector<Press> presses = parseTaps(taps);
    size_t next = 0;
    bool held = false;
    for (int step = 0; step < limit; ++step) {
      if (held && step == presses[next].up) {
        key(EventType::KeyUp, KEY_SPACE);
        held = false;
        ++next;
      }
      if (!held && next < presses.size() && step == presses[next].down) {
        key(EventType::KeyDown, KEY_SPACE);
        held = true;
      }
      steps(1);
      if (log.contains("Level used time: ")) return true;
    }
    return false;
  }
  // The switches that test play disables, enabled or not.
  static std::vector<bool> switchesEnabled() {
    const EditorControls* c = editorControls();
    return {c->physicsSwitch->isEnabled(), c->gridButton->isEnabled(),
            c->angleButton->isEnabled(),   c->scrollerButton->isEnabled(),
            c->debugSwitch->isEnabled(),   c->forebackSwitch->isEnabled()};
  }
  Node* openLevel(int episode, int level) {
    open();
    EXPECT_TRUE(loadEditorLevel(episode, level));
    steps(1);
    return director().currentScene();
  }
};

// Play took coins, broke the fragile boards, crushed the red apple and reached the girl:
// Exit tryout brings back the level byte for byte, the camera and the world switched off.
TEST_F(TestPlayTest, AShippedLevelPlayedToItsClearIsPutBackAsItWasWithCameraAndPhysics) {
  Node* level = openLevel(3, 9);
  steps(20);  // the backdrop's animations under way
  editorControls()->physicsSwitch->setChecked(false);
  director().cameraNode()->setPosition({321, 123});
  const std::vector<uint8_t> before = image(level);
  const bool hadSave = std::filesystem::exists(saveFilePath());
  const std::string save = hadSave ? readAll(saveFilePath()) : "";

  tryout();
  ASSERT_TRUE(isTryingOut());
  EXPECT_EQ(currentState(), STATE_TRYOUT);
  EXPECT_EQ(director().currentScene(), level) << "played in place";
  const TryoutButtons& b = tryoutButtons();
  ASSERT_TRUE(b.replay && b.exit);
  EXPECT_EQ(b.replay->getPos(), Vec2(570, 648));
  EXPECT_EQ(b.exit->getPos(), Vec2(480, 648));
  EXPECT_EQ(switchesEnabled(), std::vector<bool>(6, false));
  EXPECT_TRUE(GameArbiter::cameratourState());
  ASSERT_NE(GameArbiter::getPlayer(), nullptr);

  LogCapture log;
  EXPECT_TRUE(playUntilClear(recordedTaps("3-9"), log));
  EXPECT_GT(GameArbiter::getCurrentLevelCoinCount(), 0);
  EXPECT_NE(image(level), before) << "play changed the level";

  exitTryoutNow();
  EXPECT_FALSE(isTryingOut());
  Node* restored = director().currentScene();
  ASSERT_NE(restored, level);
  EXPECT_EQ(image(restored), before);
  EXPECT_EQ(director().cameraNode()->position(), Vec2(321, 123));
  EXPECT_FALSE(physicsWorld().enabled());
  EXPECT_FALSE(editorControls()->physicsSwitch->checked());
  EXPECT_EQ(switchesEnabled(), std::vector<bool>(6, true));
  EXPECT_FALSE(tryoutButtons().replay || tryoutButtons().exit);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(GameArbiter::getPlayer(), nullptr);
  EXPECT_TRUE(director().debugDraw);
  EXPECT_EQ(GameArbiter::getGameEpisodeIndex(), 1);
  // The clear booked nothing.
  EXPECT_EQ(std::filesystem::exists(saveFilePath()), hadSave);
  if (hadSave) {
    EXPECT_EQ(readAll(saveFilePath()), save);
  }
  EXPECT_FALSE(std::filesystem::exists(documents() / "data/level/level_3-9.dat"));
}

// The editor opens with the physics world running. Test play still flies its tour over a
// still world: a hero who landed during the tour would never learn that he stands, and
// would wait at the spawn point for good.
TEST_F(TestPlayTest, WithThePhysicsRunningTheHeroStillWalksOffWhenTheTourEnds) {
  openLevel(1, 1);
  ASSERT_TRUE(physicsWorld().enabled());
  ASSERT_TRUE(editorControls()->physicsSwitch->checked());
  tryout();
  ASSERT_TRUE(GameArbiter::cameratourState());
  EXPECT_FALSE(physicsWorld().enabled()) << "the tour first";
  steps(60);  // well into the tour: long enough for a hero in a running world to land
  ASSERT_NE(GameArbiter::getPlayer(), nullptr);
  const Vec2 spawn = GameArbiter::getPlayer()->position();
  LogCapture log;
  EXPECT_TRUE(playUntilClear(recordedTaps("1-1"), log));
  EXPECT_GT(GameArbiter::getPlayer()->position().x, spawn.x + 1000);
  exitTryoutNow();
  EXPECT_TRUE(physicsWorld().enabled()) << "as it was before the try";
  EXPECT_TRUE(editorControls()->physicsSwitch->checked());
}

// Replay plays the level as it was edited, not its file, and starts it afresh every time:
// the tour again, ended by a key, and then the world switched on.
TEST_F(TestPlayTest, ReplayPlaysTheEditedLevelAgainFromItsStartWithPhysicsOn) {
  Node* level = openLevel(3, 9);
  Node* added = object(*level, {700, 300}, 64, 64);
  const size_t edited = level->childCount();
  const std::vector<uint8_t> before = image(level);
  tryout();
  tap();
  steps(30);
  ASSERT_TRUE(physicsWorld().enabled());
  const Vec2 heroAt = GameArbiter::getPlayer()->position();
  LevelDesigner::destroyObject(added, level);  // as play may take an object away
  for (int replay = 1; replay <= 2; ++replay) {
    SCOPED_TRACE(replay);
    clickButton(*tryoutButtons().replay);
    steps(1);
    Node* played = director().currentScene();
    ASSERT_NE(played, level);
    level = played;
    EXPECT_EQ(currentState(), STATE_TRYOUT);
    EXPECT_GE(level->childCount(), edited) << "the edited level, with the added object";
    ASSERT_NE(GameArbiter::getPlayer(), nullptr);
    EXPECT_NE(GameArbiter::getPlayer()->position(), heroAt) << "a new hero at the spawn point";
    EXPECT_FALSE(physicsWorld().enabled()) << "the tour first";
    EXPECT_TRUE(GameArbiter::cameratourState());
    EXPECT_EQ(switchesEnabled(), std::vector<bool>(6, false));
    tap();
    steps(2);
    EXPECT_TRUE(physicsWorld().enabled());
    EXPECT_FALSE(GameArbiter::cameratourState());
    steps(30);
  }
  exitTryoutNow();
  EXPECT_EQ(image(director().currentScene()), before);
  EXPECT_EQ(currentState(), STATE_FREE);
}

// Exit tryout while the tour still flies ends the tour first; its completion still runs.
TEST_F(TestPlayTest, ExitTryoutDuringTheCameraTourEndsItAndRestoresTheLevel) {
  Node* level = openLevel(3, 9);
  const std::vector<uint8_t> before = image(level);
  tryout();
  steps(5);
  ASSERT_TRUE(GameArbiter::cameratourState());
  exitTryoutNow();
  EXPECT_FALSE(GameArbiter::cameratourState());
  EXPECT_EQ(image(director().currentScene()), before);
  EXPECT_EQ(GameArbiter::getPlayer(), nullptr);
  // The restored level is edited again: the menu opens.
  press({40, 40}, 2);
  EXPECT_EQ(currentState(), STATE_MENUOPEN);
}

}  // namespace
}  // namespace quop::testing
