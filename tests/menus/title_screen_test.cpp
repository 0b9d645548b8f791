// The title's entry and exit, what each entry reopens, the switches, and the screen's
// handling of the key-handler stack.
#include <fstream>
#include <iterator>

#include "core/audio_manager.h"
#include "core/display.h"
#include "core/music_manager.h"
#include "engine/services/device.h"
#include "engine/services/social_overlay.h"
#include "persist/economy.h"
#include "persist/save_data.h"
#include "tests/menus/title_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/checkbox.h"

namespace quop::testing {
namespace {

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using TitleScreenTest = TitleTest;

TEST_F(TitleScreenTest, EnteringBuildsTheMenuInItsOrderWithTheMusicSoundsAndCamera) {
  startGame();
  const TitleUI& t = titleUI();
  for (const char* tag :
       {"UI_level_locked", "UI_level_unlocked", "UI_shop_equip", "UI_shop_transaction"})
    EXPECT_TRUE(AudioManager::isLoaded(tag)) << tag;
  EXPECT_EQ(MusicManager::currentStage(), MusicManager::MENU_MUSIC);
  EXPECT_NE(MusicManager::stageStream(MusicManager::MENU_MUSIC), 0u);
  EXPECT_EQ(director().cameraNode()->position(), (Vec2{0, 0}));
  EXPECT_EQ(director().currentScene()->position(), (Vec2{0, 0}));
  // The bracket's order: each is drawn above the ones before it.
  const std::shared_ptr<UIWidget> order[] = {
      t.hintL2,   t.hintO,    t.sfxCheckbox,     t.bgmCheckbox,  t.helpButton, t.creditsButton,
      t.fbButton, t.twButton, t.moreGamesButton, t.optionButton, t.playButton};
  for (size_t i = 0; i < std::size(order); ++i) {
    ASSERT_TRUE(order[i]);
    EXPECT_EQ(order[i]->getZ(), static_cast<int>(i) + 1) << i;
    EXPECT_EQ(order[i]->node()->parent(), t.startButton->node()) << i;
  }
  EXPECT_EQ(t.logoWidget->node()->parent(), t.startButton->node());
  EXPECT_EQ(t.logoWidget->descFilename(), "UI/title/title_logo.yaml");
  // The folder lies closed under the option button.
  for (const auto& item : t.menuList1) EXPECT_EQ(item->getPos(), t.optionButton->getPos());
  for (const auto& item : t.menuList2) EXPECT_EQ(item->getPos(), t.optionButton->getPos());
  EXPECT_EQ(t.menuList1.size(), 5u);
  EXPECT_EQ(t.menuList2.size(), 2u);
  // The logo dropped from a screen above to rest, then Help, Credits and the option button
  // came on; the other folder items stay off until the folder opens.
  settle();
  EXPECT_EQ(t.startButton->getPos(), (Vec2{0, 0}));
  EXPECT_TRUE(t.helpButton->isEnabled());
  EXPECT_TRUE(t.creditsButton->isEnabled());
  EXPECT_TRUE(t.optionButton->isEnabled());
  EXPECT_FALSE(t.sfxCheckbox->isEnabled());
  EXPECT_FALSE(t.fbButton->isEnabled());
  EXPECT_TRUE(socialOverlay().isOpen());
}

TEST_F(TitleScreenTest, TheChineseDeviceShowsTheChineseLogoAndTheSameMenu) {
  device().set("language", "zh-Hans");
  startGame();
  EXPECT_EQ(titleUI().logoWidget->descFilename(), "UI/title/title_logo_zh-hans.yaml");
  EXPECT_GT(titleUI().logoWidget->getRect().x, 0);  // the picture is there
  EXPECT_EQ(titleUI().optionButton->getPos(), UDIM(BTN_MENU_X, BTN_MENU_Y));
}

TEST_F(TitleScreenTest, TheSwitchesShowTheSaveWithoutAClickOrASave) {
  // A save with effects off and music on.
  restoreSaveData();
  enableSFX(false);
  enableBGM(true);
  ASSERT_TRUE(persistSaveData(false));
  const std::string saved = fileText(saveFilePath());
  audio().clearRecords();
  startGame();
  settle();
  EXPECT_FALSE(titleUI().sfxCheckbox->checked());
  EXPECT_TRUE(titleUI().bgmCheckbox->checked());
  EXPECT_EQ(effectsPlayed("UI_click"), 0u);
  EXPECT_EQ(fileText(saveFilePath()), saved);
}

TEST_F(TitleScreenTest, TheSoundSwitchClicksBeforeItMutesAndSavesTheSetting) {
  startGame();
  settle();
  Checkbox& sfx = *titleUI().sfxCheckbox;
  ASSERT_TRUE(sfx.checked());
  audio().clearRecords();
  sfx.press();  // off: the click is heard
  EXPECT_EQ(effectsPlayed("UI_click"), 1u);
  EXPECT_TRUE(AudioManager::isMute());
  restoreSaveData();  // what the file holds now
  EXPECT_FALSE(isSFXEnabled());
  sfx.press();  // on: silent, as effects were muted when it clicked
  EXPECT_EQ(effectsPlayed("UI_click"), 1u);
  EXPECT_FALSE(AudioManager::isMute());
  restoreSaveData();
  EXPECT_TRUE(isSFXEnabled());

  titleUI().bgmCheckbox->press();
  EXPECT_EQ(effectsPlayed("UI_click"), 2u);
  restoreSaveData();
  EXPECT_FALSE(isBGMEnabled());
}

// What each title entry opens, by the state on top of the menu-state stack and the override
// the results and pause screens leave.
TEST_F(TitleScreenTest, EachEntryReopensTheScreenOnTopOrTheShopAskedFor) {
  struct Case {
    int top;                         // pushed over MS_TITLE before leaving (0: none)
    int override;                    // left for the next entry
    bool withShop;                   // whether the shop exists
    std::vector<std::string> calls;  // what the entry called, after the three layers' builds
    bool logoShown;
    size_t stackDepth;
    int keyHandlersAdded;  // by the title itself
  };
  const Case cases[] = {
      {0, 0, true, {}, true, 1, 1},
      {MS_SELECT_EPISODE, 0, true, {"animateLevelSelectionOn"}, false, 2, 0},
      {MS_SELECT_LEVEL, 0, true, {"animateLevelLayerIn"}, false, 2, 0},
      {MS_HELP, 0, true, {"animateTutorialOn"}, false, 2, 0},
      {MS_SHOP, 0, true, {}, true, 2, 0},  // any other state: the logo stays, no keys
      {0, MS_SHOP, true, {"animateOnShop 1"}, false, 2, 0},
      {MS_SELECT_LEVEL, MS_SHOP, true, {"animateOnShop 3"}, false, 3, 0},
      // A value that is not the shop is dropped; so is the shop before it exists.
      {0, MS_HELP, true, {}, true, 1, 1},
      {0, MS_SHOP, false, {}, true, 1, 1},
      {MS_SELECT_LEVEL, MS_SHOP, false, {"animateLevelLayerIn"}, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("top " + std::to_string(c.top) + " override " + std::to_string(c.override) +
                 (c.withShop ? "" : " without the shop"));
    freshEngine();
    std::vector<const char*> names(std::begin(MENUS_NAMES_CALLED), std::end(MENUS_NAMES_CALLED));
    if (!c.withShop) std::erase(names, std::string_view(ANIMATE_ON_SHOP));
    forgetScreens();
    recordScreens(names);
    startGame();
    // The game's own shop defines the name at start-up: take it away again.
    if (!c.withShop) functions().define(ANIMATE_ON_SHOP, nullptr);
    settle();
    if (c.top) UIStack::push(c.top);
    settle();
    UIStack::setOverrideOnTitleState(c.override);
    // The handlers of everyone but the title.
    const size_t base = keyHandlerDepth() - (titleUI().keyHandler ? 1 : 0);
    calls.clear();
    ASSERT_TRUE(returnToTitle());
    settle();
    std::vector<std::string> shown;
    for (const auto& call : calls)
      if (call.rfind("create", 0) != 0 && call.rfind("destroy", 0) != 0) shown.push_back(call);
    EXPECT_EQ(shown, c.calls);
    const Vec2 rest = titleUI().startButton->getPos();
    EXPECT_EQ(rest, c.logoShown ? (Vec2{0, 0}) : UDIM(0, -1));
    EXPECT_EQ(UIStack::depth(), c.stackDepth);
    EXPECT_EQ(UIStack::overrideOnTitleState(), 0);
    EXPECT_EQ(keyHandlerDepth(), base + c.keyHandlersAdded);
    EXPECT_EQ(static_cast<bool>(titleUI().keyHandler), c.keyHandlersAdded == 1);
  }
}

}  // namespace
}  // namespace quop::testing
