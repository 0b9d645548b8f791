// The in-level interface's tests: the game's own modules started on a fresh engine with the
// built data tree (its levels, pictures, fonts and sounds), levels entered through the
// entrance as the game enters them, and key events sent through the key-handler stack.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/play_session.h"
#include "core/display.h"
#include "core/startup.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"
#include "hud/hud.h"
#include "hud/level_entrance.h"
#include "hud/prompts.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "tests/support/engine_fixture.h"
#include "ui/button.h"
#include "ui/ui_manager.h"
#include "ui/ui_record.h"

namespace quop::testing {

inline std::filesystem::path hudDataTree() {
  const char* b = std::getenv("QUOP_BUILD_DIR");
  return (b ? std::filesystem::path(b) : std::filesystem::current_path()) / "data";
}

class HudTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    documents();  // the save record of the test lives there, never in the user's folder
    ASSERT_TRUE(mountDataFolder(hudDataTree())) << "no data tree at " << hudDataTree();
  }

  // The game's start-up; a device query a test sets before it counts.
  void startGame() {
    runStartup(gameModules());
    // Levels with a first-time card start their tour at once, as on a second visit; the
    // cards' own tests see them unseen.
    if (cardsSeen)
      for (int card = 1; card <= 14; ++card) setTutorialPlayed(card, true);
    titleCalls = 0;
    functions().define(REPLACE_WITH_TITLE, [this](CallArgs) -> Value {
      ++titleCalls;
      return {};
    });
    director().resumeInput();
  }

  // Enters the level through the entrance and steps until its scene is current (false
  // when it never comes).
  bool enter(int episode, int level, bool tour = false) {
    startLevel(episode, level, doHudBeforeCameratour, doHudAfterCameratour, tour);
    return stepsUntilLevel();
  }
  bool stepsUntilLevel(int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      step();
      Node* hero = GameArbiter::getPlayer();
      if (hero && hero->root() == director().currentScene() && hudUI()) return true;
    }
    return false;
  }
  void step() {
    director().step();
    flushUiReleases();
  }
  void stepN(int n) {
    for (int i = 0; i < n; ++i) step();
  }

  static void key(EventType type, int keycode) {
    Event e;
    e.type = type;
    e.keycode = keycode;
    director().dispatchEvent(e);
  }
  static void tapKey(int keycode) {
    key(EventType::KeyDown, keycode);
    key(EventType::KeyUp, keycode);
  }

  int titleCalls = 0;
  bool cardsSeen = true;
};

}  // namespace quop::testing
