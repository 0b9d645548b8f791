// The start-up sequence: its steps in order, the camera node, the splash, the mutes, the
// atlases by language, the key-handler stack once, the UI sounds and the input router.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/music_manager.h"
#include "core/sound_settings.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/resources.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/services/device.h"
#include "engine/services/game_service.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Script functions that runStartup calls by name. The order here means nothing: recordAll only
// needs each name once, even unlockEpisode, which is called twice.
const char* const kNames[] = {"installCameraSpring", "restoreSaveData",  "determineGameCenter",
                              "isMissingGameCenter", "unlockEpisode",    "playTestReset",
                              "pushTitleNoAnim",     "InitialController"};

// Runs the real start-up against functions that only record. Tests call recordAll to stand in for
// the modules above the core, call runStartup, then read `calls`. A test that skips recordAll sees
// the start-up with those names undefined.
class StartupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The game's own data tree, as the build made it (tests run in the build folder).
    const char* build = std::getenv("QUOP_BUILD_DIR");
    auto data = (build ? std::filesystem::path(build) : std::filesystem::current_path()) / "data";
    // True only when the sfx folder exists and the mount succeeds; mounting isn't tried without
    // the folder. Tests that need real sounds skip themselves when this is false.
    haveData = std::filesystem::exists(data / "sfx") && mountDataFolder(data);
  }
  void TearDown() override {
    // Done before the engine is torn down: the recorders capture this fixture, which is about to
    // go, so none may stay callable. A name may be listed several times, since every recordAll
    // appends it again.
    for (const auto& n : defined) functions().define(n, nullptr);
    EngineTest::TearDown();
  }
  // Records each name as it is called, with what the start-up shows at that moment.
  void recordAll() {
    for (const char* name : kNames) {
      std::string n = name;
      defined.push_back(n);
      // The name is captured by value because `n` ends with each turn of the loop. The fixture is
      // captured by pointer, so flags a test sets after recordAll still count.
      functions().define(n, [this, n](CallArgs args) -> Value {
        std::string line = n;
        for (const Value& a : args) line += a.asNode() ? " node" : " " + a.toString();
        // The splash is looked up during the call, not afterwards, so each recorded line shows
        // whether it was up at that very step.
        if (splashShown()) line += " (splash)";
        calls.push_back(line);
        if (n == "installCameraSpring") {
          Node* c = arg(args, 0).asNode();
          // Checked inside the call: the camera and the listener must already be on the node when
          // the spring is installed, not merely by the end of the start-up.
          cameraHadCamera =
              c && c->gameObject()->get<Camera>() && c->gameObject()->get<AudioListener>();
        }
        // One function has an answer the start-up acts on; the others return nil.
        return n == "isMissingGameCenter" ? Value(missingGameCenter) : Value();
      });
    }
  }
  static bool splashShown() {
    for (const auto& c : director().hud().children())
      if (c->name() == "splash") return true;
    return false;
  }

  bool haveData = false;
  bool cameraHadCamera = false;
  bool missingGameCenter = false;
  std::vector<std::string> defined;
  std::vector<std::string> calls;
};

TEST_F(StartupTest, EveryStepRunsInItsOrder) {
  recordAll();
  // Kept apart from `calls`, so this checks the order of the setups among themselves, not their
  // place among the named steps.
  std::vector<std::string> setups;
  StartupResult r = runStartup({{"first", [&] { setups.push_back("first"); }},
                                {"second", [&] { setups.push_back("second"); }}});
  EXPECT_EQ(setups, (std::vector<std::string>{"first", "second"}));
  // The suffix pins the splash's lifetime: it comes up after the camera spring is installed and is
  // gone before the title is pushed.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "installCameraSpring node", "restoreSaveData (splash)",
                       "determineGameCenter (splash)", "isMissingGameCenter (splash)",
                       "unlockEpisode 1 (splash)", "unlockEpisode 2 (splash)",
                       "playTestReset (splash)", "pushTitleNoAnim", "InitialController"}));
  EXPECT_TRUE(cameraHadCamera);
  ASSERT_TRUE(r.cameraNode);
  EXPECT_EQ(director().cameraNode(), r.cameraNode);
  EXPECT_TRUE(r.titlePushed);
  EXPECT_FALSE(splashShown());
  EXPECT_TRUE(director().inputPaused());  // until the title's on-enter resumes it
  // recordAll doesn't define this name, so finding it means it was registered elsewhere than by
  // the test's recorders.
  EXPECT_TRUE(functions().find("isBetaProgramVersion"));
  EXPECT_FALSE(callByName("isBetaProgramVersion", {}).truthy());
}

TEST_F(StartupTest, WithoutTheModulesAboveTheCoreItStillStartsAndPushesNoTitle) {
  // With no recorders, none of the named functions exists. The start-up must pass over them and
  // report titlePushed as false instead of failing.
  StartupResult r = runStartup({});
  EXPECT_FALSE(r.titlePushed);
  ASSERT_TRUE(r.cameraNode);
  const DisplayConstants& d = displayConstants();
  auto* camera = r.cameraNode->gameObject()->get<Camera>();
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->width(), d.SCREEN_WIDTH);
  EXPECT_EQ(camera->height(), d.SCREEN_HEIGHT);
}

TEST_F(StartupTest, TheSoundSettingsMuteEffectsAndMusic) {
  // The mixed pairs come first because they would expose swapped flags; equal pairs alone
  // couldn't.
  const SoundSettings cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
  for (const SoundSettings& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "effects " << c.isSFXEnabled << ", music " << c.isBGMEnabled);
    resetEngine();
    // Installed after the reset and before the start-up, which reads it. The settings say
    // "enabled" while the audio side keeps "muted", hence the negations below.
    setSoundSettingsSource([c] { return c; });
    runStartup({});
    EXPECT_EQ(AudioManager::isMute(), !c.isSFXEnabled);
    EXPECT_EQ(audio().musicMuted(), !c.isBGMEnabled);
  }
}

TEST_F(StartupTest, AMissingGameServiceIsNotSignedInto) {
  recordAll();
  missingGameCenter = true;
  // Touch is set in both of the first two runs, so the only difference between them is the answer
  // of isMissingGameCenter.
  device().set("touch", "1");
  runStartup({});
  EXPECT_FALSE(gameService().signedIn());
  resetEngine();
  // The reset comes first, then the recorders and device values are set again, so each run begins
  // from the same ground.
  recordAll();
  missingGameCenter = false;
  device().set("touch", "1");
  runStartup({});
  EXPECT_TRUE(gameService().signedIn());
  resetEngine();
  recordAll();
  runStartup({});  // a desktop signs in only in the store edition
  EXPECT_FALSE(gameService().signedIn());
}

TEST_F(StartupTest, TwentyEightAtlasesWithTheChineseInGameUiForChinese) {
  for (const char* language : {"en", "zh-Hant"}) {
    device().set("language", language);
    // The order matters: the language is set first, the constants are worked out from it, and only
    // then is the list asked for.
    initDisplayConstants();
    std::vector<std::string> atlases = startupAtlases();
    ASSERT_EQ(atlases.size(), 28u) << language;
    // Of the three slots checked, index 1 alone follows the language. Indexes 10 and 27 hold the
    // same atlas for both, so the Chinese text atlas loads even in English.
    EXPECT_EQ(atlases[1],
              displayConstants().BITMAP_FOLDER +
                  (std::string(language) == "en" ? "atlas/UI_ingame.yaml"
                                                 : "atlas/UI_ingame_localization_chinese.yaml"));
    EXPECT_EQ(atlases.back(), displayConstants().BITMAP_FOLDER + "atlas/localization_chinese.yaml");
    EXPECT_EQ(atlases[10], displayConstants().BITMAP_FOLDER + "atlas/hero_0_action1.yaml");
  }
  device().set("language", "zh-Hant");
  initDisplayConstants();
  // The capture has to exist before the start-up to see the line it logs.
  LogCapture log;
  runStartup({});
  EXPECT_TRUE(log.contains("Language: zh-Hant"));
}

TEST_F(StartupTest, TheKeyHandlerStackIsInstalledOnceWhereItIsNeeded) {
  struct Case {
    const char* android;
    const char* touch;
    int installs;
  };
  // Touch without Android is the one combination that needs no key handlers. An Android device
  // gets them with or without touch, and so does a device with neither.
  for (const Case& c :
       {Case{"1", "0", 1}, Case{"1", "1", 1}, Case{"0", "1", 0}, Case{"0", "0", 1}}) {
    resetEngine();
    // The counts are per case, so the calls of the previous case must go first.
    calls.clear();
    recordAll();
    device().set("android", c.android);
    device().set("touch", c.touch);
    runStartup({});
    runStartup({});  // a second start-up in the same run adds none
    // Whole strings are compared, so a call made with arguments or under the splash would not be
    // counted.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "InitialController"), c.installs)
        << "android " << c.android << " touch " << c.touch;
  }
}

TEST_F(StartupTest, TheUiSoundsLoadAndTheRouterTakesInputAfterwards) {
  if (!haveData) GTEST_SKIP() << "no built data tree";
  runStartup({});
  EXPECT_TRUE(AudioManager::isLoaded("UI_click"));
  EXPECT_TRUE(AudioManager::isLoaded("UI_cancel"));
  // The router is the director's: a press during play reaches GameArbiter by name.
  int taps = 0;
  // Listed for TearDown as well: the function below captures the local `taps` by reference and
  // must not outlive this test.
  defined.push_back("GameArbiter.quop");
  functions().define("GameArbiter.quop", [&](CallArgs) -> Value {
    ++taps;
    return {};
  });
  // The start-up leaves input paused and no title is here to resume it, so the press would go
  // nowhere without this.
  director().resumeInput();
  setGameState(GS_GAMING);
  Event press;
  press.type = EventType::KeyDown;
  director().postEvent(press);
  // Posting only queues the event; the step delivers it, and the count is read after exactly one.
  director().step();
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace quop
