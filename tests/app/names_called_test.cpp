// After the start-up, every name the game calls by name has a definition, but for the names
// whose owners are not built yet; those are still undefined, so that their list below
// shrinks as the owners arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include "actor/level_services.h"
#include "app/play_session.h"
#include "core/input_router.h"
#include "core/startup.h"
#include "engine/scene/data_files.h"
#include "engine/scene/editor_entry.h"
#include "engine/scene/value.h"
#include "engine/scene/window_focus.h"
#include "engine/services/cloud_save.h"
#include "engine/services/game_service.h"
#include "hud/level_entrance.h"
#include "hud/pause_ui.h"
#include "hud/title_tutorial.h"
#include "menus/menu_names.h"
#include "persist/achievements.h"
#include "persist/cloud_merge.h"
#include "persist/user_component_persist.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Called by name, defined by screens and tools that are not built yet (none left).
const std::set<std::string_view> kOwnersNotBuiltYet = {};

// Every name the game calls by name, as the callers' headers spell them.
std::vector<std::string_view> namesCalled() {
  std::vector<std::string_view> names;
  for (const char* n : INPUT_ROUTER_NAMES_CALLED) names.push_back(n);
  for (const char* n : STARTUP_NAMES_CALLED) names.push_back(n);
  for (const char* n : actor::services::NAMES_CALLED) names.push_back(n);
  for (const char* n : HUD_NAMES_CALLED) names.push_back(n);
  for (const char* n : TITLE_TUTORIAL_NAMES_CALLED) names.push_back(n);
  for (const char* n : MENUS_NAMES_CALLED) names.push_back(n);
  // The host's results of social posts, which the pause menu shows.
  for (const char* n : {PAUSE_POST_FB_END, PAUSE_POST_END, PAUSE_POST_AUTH}) names.push_back(n);
  // The persistence's hooks, and the callbacks its reports name for the game service.
  for (const char* n : {ACHIEVEMENT_TOAST_HOOK, ACTOR_REBIND_HOOK, LEVEL_SELECTION_REFRESH_HOOK,
                        RETAIN_ACHIEVEMENT, RETAIN_LEADERBOARD_SCORE})
    names.push_back(n);
  // The engine's calls into the game, and the host's into the editor.
  for (const char* n : {CLOUD_EXPORT_ENTRY_POINT, CLOUD_MERGE_ENTRY_POINT,
                        GAME_SERVICE_FLUSH_ENTRY_POINT, EDITOR_ENTRY_POINT, LOST_FOCUS_ENTRY_POINT})
    names.push_back(n);
  return names;
}

bool defined(std::string_view name) {
  const Function* f = functions().find(name);
  return f && f->fn;
}

class NamesCalledTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The game's own data tree, as the build made it: the start-up finds its art.
    const char* build = std::getenv("QUOP_BUILD_DIR");
    mountDataFolder((build ? std::filesystem::path(build) : std::filesystem::current_path()) /
                    "data");
  }
};

TEST_F(NamesCalledTest, AfterTheStartUpEveryNameCalledIsDefinedButThoseOfOwnersNotBuiltYet) {
  runStartup(gameModules());
  const std::vector<std::string_view> names = namesCalled();
  for (std::string_view name : names) {
    if (kOwnersNotBuiltYet.count(name))
      EXPECT_FALSE(defined(name)) << name << " is defined now: take it off kOwnersNotBuiltYet";
    else
      EXPECT_TRUE(defined(name)) << name << " is called by name, but nothing defines it";
  }
  for (std::string_view name : kOwnersNotBuiltYet)
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
        << name << " is called by no one any more";
}

}  // namespace
}  // namespace quop
