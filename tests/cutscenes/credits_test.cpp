// The credits scene: opened by the title's name through its loader, built with its widgets,
// the song and the timers; Back and the pad's A end it at once, the quit timer after 128 s,
// and however it ends the key-handler stack and the widget manager hold what they held before.
#include <gtest/gtest.h>

#include "core/audio_manager.h"
#include "core/music_manager.h"
#include "engine/scene/data_files.h"
#include "persist/editions.h"
#include "tests/cutscenes/credits_fixture.h"
#include "ui/labels.h"

namespace quop {
namespace {

using testing::CreditsTest;
using testing::Input;
using testing::stepsIn;
using namespace cutscenes;

// Eleven entries are common to every case. A class other than RES_IPHONE_960 adds credits_003 at
// index 3, which pushes the red apple page back by one, and Chinese adds its localization page at
// the very end. RES_NORMAL_2048 in Chinese therefore gives 11 + 1 + 1 = 13.
TEST_F(CreditsTest, TheLoaderListsTheCreditsAtlasesByDisplayClassAndLanguage) {
  struct Case {
    int res;
    bool chinese;
    size_t count;
  };
  for (const Case& c : {Case{RES_IPHONE_960, false, 11}, Case{RES_IPHONE_960, true, 12},
                        Case{RES_IPHONE_480, false, 12}, Case{RES_NORMAL, false, 12},
                        Case{RES_NORMAL_2048, true, 13}, Case{RES_16_9_768_1536, false, 12}}) {
    SCOPED_TRACE(::testing::Message() << "class " << c.res << " chinese " << c.chinese);
    const std::vector<std::string> list = creditsForceLoadListFor(c.res, c.chinese);
    ASSERT_EQ(list.size(), c.count);
    EXPECT_EQ(list[2], "atlas/credits_002.png");
    EXPECT_EQ(list[3], c.res == RES_IPHONE_960 ? "atlas/red_apple_action1_000.png"
                                               : "atlas/credits_003.png");
    EXPECT_EQ(list.back(),
              c.chinese ? "atlas/localization_chinese_000.png" : "atlas/platform_002.png");
  }
  // Every page of the list is in the bitmap folder of its class.
  for (const auto& [res, folder] :
       {std::pair{RES_NORMAL, "gfx"}, std::pair{RES_IPHONE_960, "gfx_960"},
        std::pair{RES_NORMAL_2048, "gfx_2048"}, std::pair{RES_IPHONE_480, "gfx_480"}})
    for (const std::string& page : creditsForceLoadListFor(res, true))
      EXPECT_TRUE(dataFileExists(std::string("data/") + folder + "/" + page)) << folder << page;
}

TEST_F(CreditsTest, TheTitlesButtonOpensTheLoaderThenTheScreenWithItsSong) {
  for (const char* version : {"", "2.3.4"}) {
    SCOPED_TRACE(version);
    // The test framework has already run SetUp once and runs TearDown after the body, so tearing
    // down first keeps the calls paired while each version gets a fresh start-up.
    TearDown();
    SetUp();
    if (*version) device().set("version", version);
    startOnTitle();
    const size_t depth = keyHandlerDepth();
    callByName(PUSH_CREDITS, {});
    // The handler goes on the stack within the call itself, whereas the loader scene becomes
    // current only in the following step. The depth is therefore checked before stepping.
    EXPECT_EQ(keyHandlerDepth(), depth + 1) << "the key handler is pushed with the loader";
    step();
    ASSERT_EQ(sceneName(), "credits loader");
    ASSERT_TRUE(creditsNowLoading());
    EXPECT_EQ(creditsNowLoading()->loadList(), creditsForceLoadList());
    EXPECT_FALSE(director().keyboardEnabled());
    EXPECT_TRUE(director().clearEveryFrame);
    // Counting starts at one because the step above already ran the loader's first update. A list
    // of 12 atlases takes 13 steps: twelve loads, then the change of scene. The bound of 40 only
    // stops a loader that never finishes from hanging the test.
    int loaderSteps = 1;
    while (!creditsUI() && loaderSteps < 40) {
      step();
      ++loaderSteps;
    }
    ASSERT_TRUE(creditsUI());
    EXPECT_EQ(loaderSteps, static_cast<int>(creditsForceLoadList().size()) + 1)
        << "one atlas per update from the first, then the scene change";
    EXPECT_EQ(sceneName(), "credits");
    EXPECT_FALSE(creditsNowLoading()) << "the loader's widget was purged";
    EXPECT_TRUE(director().keyboardEnabled());
    EXPECT_EQ(gameState(), GS_MAINTITLE);

    CreditsUI& ui = *creditsUI();
    EXPECT_TRUE(UIManager::hasWidget(ui)) << "the record hangs on the HUD";
    struct Part {
      const char* name;
      UIWidget* widget;
      int z;
    };
    // The z values form bands: the switch parts and the apple at 5000 to 5003, the dancers at
    // 5100, the stone and the hero just above them, then mask2 at 5500, the buttons at 6000 and
    // the version label on top. A new widget has to fit between these without changing their
    // order.
    const Part parts[] = {
        {"mask", ui.mask.get(), 5000},
        {"mask2", ui.mask2.get(), 5500},
        {"back", ui.backButton.get(), 6000},
        {"eula", ui.eulaButton.get(), 6000},
        {"pp", ui.ppButton.get(), 6000},
        {"tos", ui.tosButton.get(), 6000},
        {"stone", ui.rollingStone.get(), 5101},
        {"hero", ui.hero.get(), 5102},
        {"base", ui.switchBase.get(), 5000},
        {"gear", ui.switchGear.get(), 5001},
        {"handle", ui.switchHandle.get(), 5002},
        {"apple", ui.workerRedApple.get(), 5003},
        {"dancer 1", ui.dance[0].get(), 5100},
        {"dancer 8", ui.dance[7].get(), 5100},
        {"version", ui.versionLabel.get(), 10000},
    };
    for (const Part& p : parts) {
      ASSERT_TRUE(p.widget) << p.name;
      EXPECT_EQ(p.widget->getZ(), p.z) << p.name;
      EXPECT_TRUE(UIManager::hasWidget(*p.widget, ui.node())) << p.name;
    }
    // These buttons passed the hasWidget check above, so they are built and registered like the
    // others. Only their nodes are disabled.
    for (UIWidget* legal : {ui.eulaButton.get(), ui.ppButton.get(), ui.tosButton.get()})
      EXPECT_FALSE(legal->node()->enabled()) << "the legal pages are hidden at once";
    EXPECT_TRUE(UIManager::hasWidget(*ui.backBtnHint, ui.backButton->node()));
    EXPECT_EQ(ui.backBtnHint->getZ(), 6001);
    EXPECT_EQ(ui.versionLabel->getCaption(), *version ? "Ver 2.3.4" : "Ver 1.0.0");
    ASSERT_TRUE(ui.roll && ui.roll->node());
    EXPECT_EQ(ui.roll->node()->parent(), ui.node());

    // All four background trees exist from the build on, but just the first is a child of the
    // screen's node. The others wait detached at alpha 0 until a cross-fade needs them.
    EXPECT_EQ(attachedBackgrounds(), (std::vector<int>{1}));
    for (int k = 1; k <= 4; ++k) {
      ASSERT_TRUE(ui.scrollerNode[k - 1]) << k;
      EXPECT_EQ(ui.scrollerNode[k - 1]->zOrder(), 1000 * k);
      if (k > 1) {
        EXPECT_EQ(backgroundAlpha(k), 0) << k;
      }
    }
    EXPECT_EQ(records(AudioRecord::Kind::LoadStream, "BriskletMaster"), 1u);
    ASSERT_EQ(records(AudioRecord::Kind::FadeIn), 1u);
    const AudioRecord in = audio().records(AudioRecord::Kind::FadeIn).back();
    EXPECT_EQ(in.seconds, 1.0);
    EXPECT_FALSE(in.loop) << "the song plays once";
  }
}

// Back at any moment: every pending step runs at once, background 4 is left alone at full
// alpha, the title comes next, and the screen goes with everything it registered.
TEST_F(CreditsTest, BackEndsTheCreditsAtOnceWithTheLastBackgroundInFull) {
  struct Case {
    double at;  // seconds after the build
    bool mouse;
  };
  // The times cover the different states Back can meet: background 1 alone at 0.5 s, backgrounds 1
  // and 2 both attached in mid-fade at 32.75 s, background 2 alone at 33.2 s, and background 4
  // already standing alone at 100 s.
  for (const Case& c : {Case{0.5, false}, Case{0.5, true}, Case{32.5 + 0.25, false},
                        Case{33.2, true}, Case{100, false}}) {
    SCOPED_TRACE(::testing::Message() << "Back at " << c.at << (c.mouse ? " by mouse" : " by A"));
    TearDown();
    SetUp();
    display(1024, 768, 768);
    startOnTitle();
    // The three baselines are read before openCredits, because the key handler is pushed as soon
    // as the credits are called by name. Taken later, they would include what the credits
    // themselves add.
    const size_t depth = keyHandlerDepth();
    const size_t registered = UIManager::registeredCount();
    const size_t hudChildren = director().hud().children().size();
    openCredits();
    play(c.at);
    ASSERT_EQ(titleCalls, 0);
    // Clearing here limits the later click and fade-out counts to what Back causes.
    audio().clearRecords();
    if (c.mouse) {
      // The offset moves the point in from the button's own position, so that it lands inside the
      // button and not on its edge. Button 1 is then released at the same point to complete the
      // click.
      const Vec2 at = creditsUI()->backButton->getPos() + Vec2{20, 20};
      send(Input::Mouse, at.x, at.y);
      Event up;
      up.type = EventType::MouseButtonUp;
      up.button = 1;
      up.x = at.x;
      up.y = at.y;
      director().dispatchEvent(up);
    } else {
      release(OUYA_KEY_A);
    }
    EXPECT_EQ(clicks(), c.mouse ? 0u : 1u) << "a mouse click on Back plays nothing";
    EXPECT_EQ(titleCalls, 1) << "the quit step ran";
    ASSERT_TRUE(creditsUI()) << "the scene change waits for the next step";
    // The backgrounds can be examined only before the next step, which destroys the record. Slots
    // 1 to 3 must be null, not merely detached, and slot 4 is attached at full alpha even when
    // Back came during the first fade.
    EXPECT_EQ(attachedBackgrounds(), (std::vector<int>{4}));
    EXPECT_EQ(backgroundAlpha(4), 1);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(creditsUI()->scrollerNode[k - 1]) << "freed " << k;
    step();
    EXPECT_EQ(sceneName(), "title");
    EXPECT_FALSE(creditsUI());
    EXPECT_EQ(keyHandlerDepth(), depth);
    EXPECT_FALSE(creditsKeyHandlerPushed());
    EXPECT_EQ(UIManager::registeredCount(), registered);
    EXPECT_EQ(director().hud().children().size(), hudChildren);
    EXPECT_EQ(records(AudioRecord::Kind::FadeOut), 1u) << "the song fades out";
    // 200 s reaches well past the 128 s quit time, so a quit timer that outlived the screen would
    // raise titleCalls to 2.
    play(200);
    EXPECT_EQ(titleCalls, 1) << "nothing of the credits runs on";
  }
}

TEST_F(CreditsTest, KeysClickOnReleaseAndOnlyTheAButtonActsAsBack) {
  struct Case {
    EventType type;
    int keycode;
    size_t clicks;
    bool back;
  };
  // Any key clicks on release, but the down and char events of A do nothing. One physical press,
  // which can send all three events, thus gives one click and one return to the title.
  for (const Case& c :
       {Case{EventType::KeyUp, KEY_SPACE, 1, false}, Case{EventType::KeyUp, KEY_ESCAPE, 1, false},
        Case{EventType::KeyDown, OUYA_KEY_A, 0, false},
        Case{EventType::KeyChar, OUYA_KEY_A, 0, false},
        Case{EventType::KeyUp, OUYA_KEY_A, 1, true}}) {
    SCOPED_TRACE(::testing::Message() << "key " << c.keycode << " type " << int(c.type));
    TearDown();
    SetUp();
    startOnTitle();
    openCredits();
    audio().clearRecords();
    key(c.type, c.keycode);
    EXPECT_EQ(clicks(), c.clicks);
    EXPECT_EQ(titleCalls, c.back ? 1 : 0);
    step();
    EXPECT_EQ(sceneName(), c.back ? "title" : "credits");
  }
}

TEST_F(CreditsTest, KeysDuringTheLoaderDoNothing) {
  startOnTitle();
  callByName(PUSH_CREDITS, {});
  step();
  ASSERT_EQ(sceneName(), "credits loader");
  audio().clearRecords();
  // Five steps here and one before make six. Even the shortest atlas list checked above, with 11
  // entries, needs 12 steps, so the loader is still running throughout the loop.
  for (int i = 0; i < 5; ++i) {
    release(OUYA_KEY_A);
    step();
  }
  EXPECT_EQ(clicks(), 0u) << "the keyboard is off behind the loading bar";
  EXPECT_EQ(titleCalls, 0);
  // Were a key to come through, A before the record exists clicks and does nothing else.
  director().setKeyboardEnabled(true);
  // The credits' handler has been on the stack since the call by name, so with the keyboard on the
  // release does reach it. The click doesn't depend on the record, while going back does.
  release(OUYA_KEY_A);
  EXPECT_EQ(clicks(), 1u);
  EXPECT_EQ(titleCalls, 0);
  for (int i = 0; i < 40 && !creditsUI(); ++i) step();
  EXPECT_TRUE(creditsUI()) << "the credits still come";
}

// The changer and the quit timer count fixed steps from the build.
TEST_F(CreditsTest, BackgroundsCrossFadeEvery32AndAHalfSecondsAndTheTitleComesAt128) {
  startOnTitle();
  openCredits();
  struct Moment {
    double at;
    std::vector<int> attached;
    int shown;  // the background at full alpha, or 0 mid-fade
  };
  // Each fade is probed shortly before it starts, in the middle and after it ends. The 32.5 s wait
  // starts again only when a fade is over: a plain multiple would begin the second fade at 65.0 s,
  // yet at 65.4 s background 2 still stands alone at full alpha.
  const Moment moments[] = {
      {32.4, {1}, 1}, {32.75, {1, 2}, 0}, {33.1, {2}, 2},    {65.4, {2}, 2}, {65.8, {2, 3}, 0},
      {66.2, {3}, 3}, {98.2, {3}, 3},     {98.8, {3, 4}, 0}, {99.2, {4}, 4}, {127.9, {4}, 4},
  };
  double now = 0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.at);
    // Subtracting two absolute step counts keeps rounding from adding up over the moments. From
    // 32.4 s to 32.75 s this is 1965 - 1944 = 21 steps.
    stepN(stepsIn(m.at) - stepsIn(now));
    now = m.at;
    EXPECT_EQ(attachedBackgrounds(), m.attached);
    if (m.shown) {
      EXPECT_EQ(backgroundAlpha(m.shown), 1);
    } else {
      EXPECT_GT(backgroundAlpha(m.attached[0]), 0);
      EXPECT_LT(backgroundAlpha(m.attached[0]), 1);
      // The list is in ascending order, so the first entry is the outgoing background and the
      // second the incoming one. Their alphas must add up to about 1 during the fade.
      EXPECT_NEAR(backgroundAlpha(m.attached[0]) + backgroundAlpha(m.attached[1]), 1, 0.05);
    }
  }
  EXPECT_EQ(titleCalls, 0);
  // 127.9 s is 7674 steps and 0.2 s adds 12, which gives 7686 and passes the 7680 steps of 128 s.
  play(0.2);
  EXPECT_EQ(titleCalls, 1);
  step();
  EXPECT_EQ(sceneName(), "title");
}

// The credits take their own handler away, not whatever lies on top of the stack, and a
// second visit starts from a fresh record.
TEST_F(CreditsTest, TheStackAndTheWidgetsHoldAfterwardsWhatTheyHeldBefore) {
  startOnTitle();
  const size_t depth = keyHandlerDepth();
  const size_t registered = UIManager::registeredCount();
  openCredits();
  const std::weak_ptr<bool> firstAlive = creditsUI()->aliveCell();
  // Something pushes a handler over the credits' (a dialog, say) and is still open.
  int overKeys = 0;
  // The callback holds a reference to a local counter, so it has to be removed before the test
  // returns, as happens below.
  const KeyHandlerToken over = SetEventCallback([&overKeys](const Event&) { ++overKeys; });
  // The button is pressed directly because a key release would go to the handler on top, not to
  // the credits' own.
  creditsUI()->backButton->press();
  step();
  EXPECT_EQ(sceneName(), "title");
  EXPECT_EQ(keyHandlerDepth(), depth + 1) << "the other handler stays";
  // The depth alone can't tell which handler was removed, since popping the wrong one leaves the
  // same count. The key reaching overKeys shows that the upper handler is the one that stayed.
  release(KEY_SPACE);
  EXPECT_EQ(overKeys, 1);
  EXPECT_TRUE(RemoveEventCallback(over));
  EXPECT_EQ(keyHandlerDepth(), depth);

  {
    auto cell = firstAlive.lock();
    // Either outcome counts as gone: the cell itself may be freed, or something may still hold it
    // with its value set to false.
    EXPECT_FALSE(cell && *cell) << "the first record is gone";
  }
  openCredits();
  EXPECT_EQ(attachedBackgrounds(), (std::vector<int>{1}));
  EXPECT_EQ(keyHandlerDepth(), depth + 1);
  release(OUYA_KEY_A);
  step();
  // titleCalls was zeroed once, in startOnTitle, so it counts the returns of both visits.
  EXPECT_EQ(titleCalls, 2);
  EXPECT_EQ(keyHandlerDepth(), depth);
  EXPECT_EQ(UIManager::registeredCount(), registered);
}

TEST_F(CreditsTest, OnlyTheStandardEditionHasTheHiddenLegalPageButtons) {
  struct Case {
    bool distributor, store;
    const char* language;
  };
  for (const Case& c : {Case{false, false, "en"}, Case{true, false, "en"}, Case{false, true, "en"},
                        Case{false, false, "zh-Hans"}}) {
    SCOPED_TRACE(::testing::Message()
                 << "distributor " << c.distributor << " store " << c.store << " " << c.language);
    TearDown();
    SetUp();
    device().set("language", c.language);
    startOnTitle();
    // Both switches have to be set before openCredits, because the screen decides which buttons
    // exist when it is built. Setting both in each case keeps one case's edition from reaching the
    // next.
    persistSwitches().distributorEdition = c.distributor;
    persistSwitches().desktopStoreEdition = c.store;
    const size_t registered = UIManager::registeredCount();
    openCredits();
    const bool standard = !c.distributor && !c.store;
    CreditsUI& ui = *creditsUI();
    for (const auto& b : {ui.eulaButton, ui.ppButton, ui.tosButton})
      EXPECT_EQ(static_cast<bool>(b), standard);
    EXPECT_TRUE(ui.backBtnHint) << "the pad hint stands in every edition";
    const bool zh = std::string(c.language) == "zh-Hans";
    // The picture of Back depends on the language alone, so the three English cases expect the
    // same file whatever the edition.
    EXPECT_EQ(
        ui.backButton->bitmapSource()->descFilename(),
        zh ? "data/gfx/credits/button_back_zh-hans.yaml" : "data/gfx/credits/button_back.yaml");
    if (ui.eulaButton) {
      EXPECT_EQ(
          ui.eulaButton->bitmapSource()->descFilename(),
          zh ? "data/gfx/credits/button_EULA_zh-hans.yaml" : "data/gfx/credits/button_EULA.yaml");
    }
    ui.backButton->press();
    step();
    EXPECT_EQ(UIManager::registeredCount(), registered);
  }
}

// Should anything else take the credits' scene, nothing of theirs runs on afterwards: no
// cross-fade on a freed record, no return to the title from a screen long gone.
TEST_F(CreditsTest, LeftByAnotherSceneTheirTimersDoNothing) {
  startOnTitle();
  const size_t depth = keyHandlerDepth();
  const size_t registered = UIManager::registeredCount();
  openCredits();
  play(10);
  // The scene is replaced directly, without Back or the quit timer, so the cleanup has to come
  // from the destruction of the credits' scene.
  director().replaceScene(Node::create("elsewhere"));
  step();
  EXPECT_FALSE(creditsUI());
  EXPECT_EQ(keyHandlerDepth(), depth);
  EXPECT_EQ(UIManager::registeredCount(), registered);
  // With the 10 s already played this makes 140 s, beyond all three cross-fades and the 128 s quit
  // time, so each timer left running would have come due.
  play(130);
  EXPECT_EQ(titleCalls, 0);
  EXPECT_EQ(sceneName(), "elsewhere");
}

}  // namespace
}  // namespace quop
