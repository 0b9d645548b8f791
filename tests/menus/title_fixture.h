// The title's tests: the game's own modules started on a fresh engine with the built data tree,
// the title reached by its two roads as the game reaches it, and the screens the title calls
// by name (world selection, the shop, the help gallery, the credits, the first intro) stood
// in for by recorders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/play_session.h"
#include "core/constants.h"
#include "core/startup.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"
#include "engine/services/device.h"
#include "hud/level_entrance.h"
#include "menus/menu_names.h"
#include "menus/title_loaders.h"
#include "menus/title_screen.h"
#include "tests/support/engine_fixture.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_manager.h"
#include "ui/ui_record.h"
#include "ui/ui_stack.h"

namespace quop::testing {

inline std::filesystem::path titleDataTree() {
  const char* b = std::getenv("QUOP_BUILD_DIR");
  return (b ? std::filesystem::path(b) : std::filesystem::current_path()) / "data";
}

class TitleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    documents();  // the save record of the test lives there, never in the user's folder
    mountData();
  }
  virtual void mountData() {
    ASSERT_TRUE(mountDataFolder(titleDataTree())) << "no data tree at " << titleDataTree();
  }

  // A fresh engine and documents folder within one test (for a table of whole games).
  void freshEngine() {
    resetEngine();
    device().set("headless", "1");
    std::filesystem::remove_all(documents());
    std::filesystem::create_directories(documents());
    device().set("documents", documents().string());
    mountData();
  }

  // The game's start-up, then steps until the title is current and its entry is done.
  // The recorders of recordScreens() replace what the start-up defines (the game's own
  // stand-ins).
  void startGame() {
    runStartup(gameModules());
    if (!recorded_.empty()) recordScreens(recorded_);
    ASSERT_TRUE(stepsUntilTitle());
  }
  bool stepsUntilTitle(int limit = 100) {
    for (int i = 0; i < limit; ++i) {
      step();
      if (titleUI().startButton) return true;
    }
    return false;
  }
  // Back through the return road until the title is up again.
  bool returnToTitle() {
    replaceWithTitle();
    step();  // the old scene leaves, the loader enters (the title's exit runs here)
    return stepsUntilTitle();
  }
  // Lets every running move end.
  void settle() { stepN(60); }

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
  // A mouse click at a point of the 1024 x 768 screen.
  static void click(Vec2 at) {
    Event e;
    e.type = EventType::MouseButtonDown;
    e.x = at.x;
    e.y = at.y;
    e.button = 1;
    director().dispatchEvent(e);
    e.type = EventType::MouseButtonUp;
    director().dispatchEvent(e);
  }

  // The names the title calls, each recording "<name> <first argument>" when called.
  void recordScreens(std::vector<const char*> names = {std::begin(MENUS_NAMES_CALLED),
                                                       std::end(MENUS_NAMES_CALLED)}) {
    recorded_ = names;
    for (const char* name : names)
      functions().define(name, [this, n = std::string(name)](CallArgs args) -> Value {
        const Value& a = arg(args, 0);
        calls.push_back(a.isNil() ? n : n + " " + std::to_string(static_cast<int>(a.asNumber())));
        return {};
      });
  }
  // Undefines the names again (a later test of the program must not see them).
  void forgetScreens() {
    recorded_.clear();
    for (const char* name : MENUS_NAMES_CALLED) functions().define(name, nullptr);
  }
  void TearDown() override {
    forgetScreens();
    EngineTest::TearDown();
  }

  static size_t effectsPlayed(const std::string& tag) {
    size_t n = 0;
    for (const auto& r : audio().records(AudioRecord::Kind::PlayEffect))
      if (r.name == tag) ++n;
    return n;
  }
  // Nodes on the HUD layer at any depth.
  static size_t hudNodes() {
    size_t n = 0;
    std::vector<const Node*> open = {&director().hud()};
    while (!open.empty()) {
      const Node* at = open.back();
      open.pop_back();
      ++n;
      for (const auto& c : at->children()) open.push_back(c.get());
    }
    return n;
  }

  std::vector<std::string> calls;

 private:
  std::vector<const char*> recorded_;
};

}  // namespace quop::testing
