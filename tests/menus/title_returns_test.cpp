// Leaving the title and coming back: what each return leaves behind (nothing), the title's
// key handler among the others', and a title scene file that cannot be read.
#include <fstream>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "tests/menus/title_fixture.h"
#include "ui/button.h"
#include "ui/checkbox.h"

namespace quop::testing {
namespace {

using TitleReturnsTest = TitleTest;

// The screens a return may come back to, stood in for by ones that push their own key
// handler when they show and remove it when they go, as every screen does.
class TitleWithScreensTest : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    recordScreens();
    auto shows = [this](const char* name) {
      functions().define(name, [this](CallArgs) -> Value {
        if (!screenKeys) screenKeys = SetEventCallback([](const Event&) {});
        return {};
      });
    };
    auto hides = [this](const char* name) {
      functions().define(name, [this](CallArgs) -> Value {
        if (screenKeys) RemoveEventCallback(screenKeys);
        screenKeys = {};
        return {};
      });
    };
    startGame();
    for (const char* n :
         {ANIMATE_LEVEL_SELECTION_ON, ANIMATE_LEVEL_LAYER_IN, ANIMATE_TUTORIAL_ON, ANIMATE_ON_SHOP})
      shows(n);
    for (const char* n : {ANIMATE_LEVEL_SELECTION_OFF, ANIMATE_TUTORIAL_OFF, ANIMATE_OFF_SHOP,
                          DESTROY_LEVEL_SELECTION_UI, DESTROY_TITLE_TUTORIAL, DESTROY_SHOP_UI})
      hides(n);
    // The credits leave the title for a scene of their own.
    functions().define(PUSH_CREDITS, [](CallArgs) -> Value {
      director().replaceScene(Node::create("credits"));
      return {};
    });
    settle();
  }
  KeyHandlerToken screenKeys;
};

TEST_F(TitleWithScreensTest, TwentyReturnsLeaveNothingBehind) {
  struct Visit {
    const char* what;
    int top;  // the state pushed over the title before leaving (0: none)
  };
  const Visit visits[] = {{"the logo", 0},
                          {"world selection", MS_SELECT_EPISODE},
                          {"the level grid", MS_SELECT_LEVEL},
                          {"the help gallery", MS_HELP},
                          {"the credits", -1},
                          {"the credits before the logo is down", -2}};
  size_t keys = 0, widgets = 0, nodes = 0;
  for (int round = 0; round < 20; ++round) {
    const Visit& v = visits[round % std::size(visits)];
    SCOPED_TRACE(std::to_string(round) + ": " + v.what);
    if (v.top > 0)
      UIStack::push(v.top, nullptr, [this](MenuState) {
        if (screenKeys) RemoveEventCallback(screenKeys);
        screenKeys = {};
      });
    if (v.top != -2) settle();
    if (v.top < 0) {
      titleUI().creditsButton->press();
      step();
      EXPECT_FALSE(titleUI().startButton);
    }
    ASSERT_TRUE(returnToTitle());
    if (v.top == -2) {
      // Left again while the logo drops, and back.
      titleUI().creditsButton->press();
      step();
      ASSERT_TRUE(returnToTitle());
    }
    settle();
    // Back on the logo for the next round.
    while (UIStack::depth() > 1) UIStack::pop();
    settle();
    EXPECT_TRUE(titleUI().keyHandler);
    if (round == 0) {
      keys = keyHandlerDepth();
      widgets = UIManager::registeredCount();
      nodes = hudNodes();
      continue;
    }
    EXPECT_EQ(keyHandlerDepth(), keys);
    EXPECT_EQ(UIManager::registeredCount(), widgets);
    EXPECT_EQ(hudNodes(), nodes);
  }
}

TEST_F(TitleWithScreensTest, TheLogoLiftTakesOnlyTheTitlesOwnHandler) {
  // A dialog's handler pushed over the title's, then the title's logo lifts (Help).
  bool dialogGotKey = false;
  KeyHandlerToken dialog = SetEventCallback([&](const Event&) { dialogGotKey = true; });
  const size_t depth = keyHandlerDepth();
  UIStack::push(MS_HELP);
  EXPECT_EQ(keyHandlerDepth(), depth - 1);
  EXPECT_FALSE(titleUI().keyHandler);
  tapKey(KEY_SPACE);
  EXPECT_TRUE(dialogGotKey);  // still on top
  EXPECT_TRUE(RemoveEventCallback(dialog));
  // The exit takes the handler of a logo that is still down, and nobody else's.
  UIStack::pop();
  settle();
  ASSERT_TRUE(titleUI().keyHandler);
  KeyHandlerToken other = SetEventCallback([](const Event&) {});
  const size_t before = keyHandlerDepth();
  titleUI().creditsButton->press();
  step();
  EXPECT_EQ(keyHandlerDepth(), before - 1);
  EXPECT_TRUE(RemoveEventCallback(other));
}

// The data tree with a broken 4:3 title scene laid over it: the overlay is mounted first,
// so its file is the one read.
class BrokenTitleSceneTest : public TitleTest {
 protected:
  void mountData() override {
    const std::filesystem::path overlay = documents() / "overlay";
    std::filesystem::create_directories(overlay / "level");
    std::ofstream(overlay / "level" / "title_1024.dat") << "this is no scene";
    ASSERT_TRUE(mountDataFolder(overlay));
    TitleTest::mountData();
  }
};

TEST_F(BrokenTitleSceneTest, OneLineAndTheMenusOverAnEmptyScene) {
  LogCapture log;
  recordScreens();
  startGame();
  settle();
  std::string all;
  for (const auto& line : log.lines()) all += line + "\n";
  EXPECT_EQ(log.count("title_1024.dat"), 1u) << all;
  Node* scene = director().currentScene();
  ASSERT_TRUE(scene);
  // Only what the title adds: the boy and the two grass corners.
  EXPECT_EQ(scene->children().size(), 3u);
  ASSERT_TRUE(titleUI().optionButton);
  EXPECT_TRUE(titleUI().keyHandler);
  EXPECT_TRUE(director().clearEveryFrame);  // nothing else covers the screen
  // The menus work over it.
  tapKey(KEY_A);
  settle();
  EXPECT_TRUE(titleUI().optionButton->checked());
  EXPECT_TRUE(titleUI().sfxCheckbox->isEnabled());
  calls.clear();
  titleUI().playButton->press();
  EXPECT_EQ(calls, (std::vector<std::string>{"replaceWithCutScene1"}));
}

TEST_F(TitleReturnsTest, TheTitleSceneHasItsGrassItsBoyAndItsOwnAnimationsGoing) {
  startGame();
  Node* scene = director().currentScene();
  ASSERT_TRUE(scene);
  std::vector<Node*> added;
  for (const auto& c : scene->children())
    if (c->zOrder() == 100000) added.push_back(c.get());
  ASSERT_EQ(added.size(), 3u);  // the boy and the two grass corners
  const Node* boy = added[0];
  EXPECT_FALSE(boy->gameObject() && boy->gameObject()->find(GC_EVENT_RECEIVER_TYPE));
  // The grass corners stand on the screen's bottom edge, one on each side.
  EXPECT_EQ(added[1]->position().x, 0);
  EXPECT_EQ(added[2]->position().x, 1024);
  EXPECT_GT(added[1]->position().y, 384);
  EXPECT_GT(scene->children().size(), 3u);  // and the scene's own decorations
}

}  // namespace
}  // namespace quop::testing
