// The title's option folder, its keys and its buttons: Play, Help, Credits and the links.
#include "core/audio_manager.h"
#include "core/display.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/url_opener.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "tests/menus/title_fixture.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/labels.h"

#include <fstream>
#include <iterator>

namespace quop::testing {
namespace {

// Adds to the title fixture the recorded screens and the helpers that open the folder, read the
// cursor and read the event log. The tests drive the real buttons and keys, then compare the
// recorded calls with an exact list, so one call too many fails as well.
class TitleMenuTest : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    recordScreens();
  }
  // The option button is a toggle: called with the folder already open, this would close it. The
  // settle lets the items finish moving before a test reads positions or sends clicks.
  void openFolder() {
    titleUI().optionButton->press();
    settle();
  }
  // The cursor as "<list>.<item>" (0.0: no list holds it), checked against the cursors
  // shown: exactly the current item's.
  std::string cursor() const {
    const TitleUI& t = titleUI();
    std::string shown;
    int count = 0;
    for (int l = 1; l <= 2; ++l) {
      const auto& list = l == 1 ? t.menuList1 : t.menuList2;
      // An item counts as showing its cursor only when the bitmap has a frame of 0 or more; a
      // negative frame means hidden. The index is stored plus one because curMenuItemIdx counts
      // from 1, so the first item of menuList1 reads "1.1".
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->cursor && list[i]->cursor->bitmapSource() &&
            list[i]->cursor->bitmapSource()->currentFrame() >= 0) {
          shown = std::to_string(l) + "." + std::to_string(i + 1);
          ++count;
        }
    }
    const std::string at =
        t.curMenuList == 0 ? "0.0"
                           : std::to_string(t.curMenuList) + "." + std::to_string(t.curMenuItemIdx);
    EXPECT_EQ(count, t.curMenuList == 0 ? 0 : 1) << "cursors shown";
    // With no list holding the cursor, shown stays empty and would never equal "0.0", so only the
    // count of zero is checked then.
    if (t.curMenuList != 0) {
      EXPECT_EQ(shown, at) << "the cursor shown";
    }
    return at;
  }
  // A file that does not exist reads as an empty string, so a search for an event finds nothing
  // instead of failing. The closed-folder test relies on this when it removes the file before each
  // key.
  static std::string analyticsText() {
    std::ifstream in(analytics().file());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The folder fans out on every display class, 4:3 and the phones included, and comes back.
TEST_F(TitleMenuTest, TheFolderFansOutOnEveryDisplayClassAndFoldsBack) {
  struct Class {
    const char* name;
    int width, height, bitmapHeight;
  };
  // In the 16:10 row alone the bitmap height differs from the screen height, 768 against 800.
  const Class classes[] = {{"4:3", 1024, 768, 768},   {"4:3 large", 2048, 1536, 1536},
                           {"3:2", 960, 640, 640},    {"3:2 small", 480, 320, 320},
                           {"16:10", 1280, 800, 768}, {"16:9", 1366, 768, 768}};
  for (const Class& c : classes) {
    SCOPED_TRACE(c.name);
    // Each display class gets an engine of its own. The screens are recorded again for it, and the
    // sizes are set before startGame so that the title is built with them.
    freshEngine();
    device().set("screenWidth", std::to_string(c.width));
    device().set("screenHeight", std::to_string(c.height));
    device().set("bitmapHeight", std::to_string(c.bitmapHeight));
    recordScreens();
    startGame();
    settle();
    const TitleUI& t = titleUI();
    // The items are joined column first, then row, and folderOpenPositions must use the same
    // order, since the two are compared by index. With five items in menuList1, open[5] belongs to
    // the first item of menuList2.
    std::vector<std::shared_ptr<UIWidget>> items = t.menuList1;
    items.insert(items.end(), t.menuList2.begin(), t.menuList2.end());
    const std::vector<Vec2> open = folderOpenPositions();
    audio().clearRecords();
    openFolder();
    EXPECT_EQ(effectsPlayed("UI_click"), 1u);
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->getPos(), open[i]) << i;
      EXPECT_TRUE(items[i]->isEnabled()) << i;
    }
    EXPECT_EQ(cursor(), "1.1");
    // No two items (nor an item and the option button) overlap once fanned out.
    std::vector<std::shared_ptr<UIWidget>> all = items;
    all.push_back(t.optionButton);
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j) {
        const Vec2 a = all[i]->getPos(), as = all[i]->getRect();
        const Vec2 b = all[j]->getPos(), bs = all[j]->getRect();
        // Two rectangles are apart when one ends at or before the start of the other on either
        // axis. Touching edges pass: an item at x 0 with width 10 is apart from one at x 10.
        const bool apart =
            a.x + as.x <= b.x || b.x + bs.x <= a.x || a.y + as.y <= b.y || b.y + bs.y <= a.y;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    titleUI().optionButton->press();
    settle();
    // The closed folder keeps its items stacked exactly under the option button, so a fold that
    // stops short on any display class shows here.
    for (const auto& item : items) EXPECT_EQ(item->getPos(), t.optionButton->getPos());
    EXPECT_EQ(cursor(), "0.0");
  }
}

TEST_F(TitleMenuTest, TheFannedOutItemsTakeTheMouse) {
  startGame();
  settle();
  openFolder();
  const TitleUI& t = titleUI();
  // getPos is the corner a widget starts from, so half its size is added to hit the middle.
  auto centre = [](const UIWidget& w) { return w.getPos() + w.getRect() * 0.5; };
  const bool musicBefore = t.bgmCheckbox->checked();
  click(centre(*t.bgmCheckbox));
  EXPECT_NE(t.bgmCheckbox->checked(), musicBefore);
  calls.clear();
  // pushCredits is only recorded here, so the title stays up with its folder open and Help can be
  // clicked next.
  click(centre(*t.creditsButton));
  EXPECT_EQ(calls, (std::vector<std::string>{"pushCredits"}));
  calls.clear();
  click(centre(*t.helpButton));
  EXPECT_EQ(UIStack::getTop(), MS_HELP);
  EXPECT_FALSE(t.optionButton->checked());  // Help closed the folder first
}

// The open folder's keys, each row a sequence of key releases from the folder just opened
// (cursor on the sound switch) and where the cursor ends.
TEST_F(TitleMenuTest, TheOpenFolderIsWalkedWithTheArrows) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* at;
  };
  // Lists are 1 for the column and 2 for the row. UP, RIGHT, LEFT runs 1.1, 2.1, 2.2, 2.1; six
  // DOWNs in the column of five stop at 1.5.
  const Case cases[] = {
      {"UP on the sound switch goes to Help", {KEY_UP}, "2.1"},
      {"DOWN on Help goes to the sound switch", {KEY_UP, KEY_DOWN}, "1.1"},
      {"DOWN on Credits goes to the sound switch", {KEY_UP, KEY_RIGHT, KEY_DOWN}, "1.1"},
      {"RIGHT on Credits stays", {KEY_UP, KEY_RIGHT, KEY_RIGHT}, "2.2"},
      {"LEFT on the sound switch stays", {KEY_LEFT}, "1.1"},
      {"RIGHT in the column goes to Help", {KEY_DOWN, KEY_DOWN, KEY_RIGHT}, "2.1"},
      {"LEFT on Credits goes to Help", {KEY_UP, KEY_RIGHT, KEY_LEFT}, "2.1"},
      {"LEFT on Help goes to the sound switch", {KEY_UP, KEY_LEFT}, "1.1"},
      {"UP in the row stays", {KEY_UP, KEY_RIGHT, KEY_UP}, "2.2"},
      {"UP in the column goes back one", {KEY_DOWN, KEY_DOWN, KEY_UP}, "1.2"},
      {"DOWN stops at more games",
       {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN},
       "1.5"},
      {"L2 closes the folder and drops the cursor", {OUYA_KEY_L2}, "0.0"},
      {"A is the keyboard's L2", {KEY_A}, "0.0"},
      {"other keys only click", {KEY_SPACE, OUYA_KEY_R2, KEY_A + ('L' - 'A'), OUYA_KEY_Y}, "1.1"},
  };
  startGame();
  settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row before may have left the folder closed or the cursor anywhere. Opening it if needed,
    // then closing and reopening it, brings each row to the same start at 1.1.
    if (!titleUI().optionButton->checked()) openFolder();
    // Back to the folder just opened.
    titleUI().optionButton->press();
    openFolder();
    ASSERT_EQ(cursor(), "1.1");
    // Cleared only after the reopening, whose own clicks would otherwise be counted with the
    // keys'.
    audio().clearRecords();
    for (int k : c.keys) tapKey(k);
    settle();
    EXPECT_EQ(cursor(), c.at);
    // Every release clicks; the closing L2 clicks once more through the option button.
    const bool closes = std::string(c.at) == "0.0";
    // Six DOWNs give 6 clicks even though the last ones do not move the cursor, while a single L2
    // gives 1 + 1 = 2.
    EXPECT_EQ(effectsPlayed("UI_click"), c.keys.size() + (closes ? 1 : 0));
    EXPECT_EQ(titleUI().optionButton->checked(), !closes);
  }
}

TEST_F(TitleMenuTest, WithNoItemUnderTheCursorOnlyDownPlacesItAndOPressesNothing) {
  startGame();
  settle();
  openFolder();
  // The folder left open while the logo went away and came back: no list holds the cursor.
  UIStack::push(MS_HELP);
  settle();
  UIStack::pop();
  settle();
  ASSERT_TRUE(titleUI().optionButton->checked());
  EXPECT_EQ(cursor(), "0.0");
  const bool sound = titleUI().sfxCheckbox->checked();
  // Enter acts as O, so it is the key that could press an item here. The unchanged sound switch
  // and the absent "Start Game" event show that it pressed none.
  for (int k : {KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_ENTER}) tapKey(k);
  EXPECT_EQ(cursor(), "0.0");
  EXPECT_EQ(titleUI().sfxCheckbox->checked(), sound);
  EXPECT_EQ(analyticsText().find("Start Game"), std::string::npos);
  tapKey(KEY_DOWN);
  EXPECT_EQ(cursor(), "1.1");
}

TEST_F(TitleMenuTest, OInTheFolderPressesTheItemAndLogsStartGame) {
  startGame();
  settle();
  openFolder();
  const bool sound = titleUI().sfxCheckbox->checked();
  tapKey(OUYA_KEY_O);
  EXPECT_NE(titleUI().sfxCheckbox->checked(), sound);  // the switch toggled
  // Reads the save back in, so the next check sees what the toggle wrote to the file and not just
  // the value in memory.
  restoreSaveData();
  EXPECT_EQ(isSFXEnabled(), !sound);
  EXPECT_NE(analyticsText().find("Start Game"), std::string::npos);
  // Enter is O: on Credits it opens the credits.
  tapKey(KEY_UP);
  // UP went from the sound switch to Help at 2.1; this step reaches Credits at 2.2.
  tapKey(KEY_RIGHT);
  calls.clear();
  tapKey(KEY_ENTER);
  EXPECT_EQ(calls, (std::vector<std::string>{"pushCredits"}));
}

// The keys with the folder closed, the pad's and their keyboard twins.
TEST_F(TitleMenuTest, TheClosedFolderKeysPlayOpenAndShop) {
  struct Case {
    int key;
    std::vector<std::string> calls;
    bool opens;
    bool shopEvent;
  };
  // The expression KEY_A + ('L' - 'A') is the L key, eleven codes past A, the keyboard twin of R2.
  const Case cases[] = {
      {OUYA_KEY_O, {"replaceWithCutScene1"}, false, false},
      {KEY_ENTER, {"replaceWithCutScene1"}, false, false},
      {KEY_PAD_ENTER, {"replaceWithCutScene1"}, false, false},
      {OUYA_KEY_L2, {}, true, false},
      {KEY_A, {}, true, false},
      {OUYA_KEY_R2, {"enterShop"}, false, true},
      {KEY_A + ('L' - 'A'), {"enterShop"}, false, true},
      {KEY_SPACE, {}, false, false},
      {OUYA_KEY_A, {}, false, false},
  };
  startGame();
  settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    calls.clear();
    // Without a new log for each key, the shop event from the R2 row would still be found in the
    // KEY_SPACE row and fail it.
    std::filesystem::remove(analytics().file());
    key(EventType::KeyDown, c.key);
    EXPECT_TRUE(calls.empty()) << "a key-down does nothing";
    key(EventType::KeyUp, c.key);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(titleUI().optionButton->checked(), c.opens);
    if (c.opens) {
      EXPECT_EQ(cursor(), "1.1");
    }
    const std::string events = analyticsText();
    EXPECT_EQ(events.find("EnterShop\tfrom mainmenu\t") != std::string::npos, c.shopEvent)
        << events;
    // The folder must be closed again before the next row, or its key would be handled by the open
    // folder's rules.
    if (c.opens) {
      titleUI().optionButton->press();
      settle();
    }
  }
}

TEST_F(TitleMenuTest, PlayOnAFreshSaveStartsTheFirstIntroAndClosesTheFolderFirst) {
  startGame();
  settle();
  openFolder();
  calls.clear();
  audio().clearRecords();
  titleUI().playButton->press();
  EXPECT_EQ(calls, (std::vector<std::string>{"replaceWithCutScene1"}));
  EXPECT_FALSE(titleUI().optionButton->checked());
  // A depth of 1 means only the title's state is on the stack: the first intro replaces the title
  // without pushing world selection.
  EXPECT_EQ(UIStack::depth(), 1u);  // the cutscene starts level 1-1 itself
  EXPECT_GE(effectsPlayed("UI_click"), 1u);
}

TEST_F(TitleMenuTest, PlayPushesWorldSelectionOnceAndOnlyFromTheTitle) {
  startGame();
  // With the first intro marked as played, Play goes to world selection instead of the cutscene.
  markEpisodeCutscenePlayed(1, true);
  settle();
  calls.clear();
  titleUI().playButton->press();
  titleUI().playButton->press();  // a second press while the logo lifts
  // The title and world selection make 2; a second press that got through would make 3 and record
  // the animation twice.
  EXPECT_EQ(UIStack::depth(), 2u);
  EXPECT_EQ(UIStack::getTop(), MS_SELECT_EPISODE);
  EXPECT_EQ(calls, (std::vector<std::string>{"animateLevelSelectionOn"}));
  settle();
  EXPECT_EQ(titleUI().startButton->getPos(), UDIM(0, -1));
  // The title gives up its handler when the logo lifts, so its keys do not act beneath world
  // selection.
  EXPECT_FALSE(titleUI().keyHandler);
  // Back on the title, the logo drops with the title's keys again.
  calls.clear();
  UIStack::pop();
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"animateLevelSelectionOff 1"}));
  EXPECT_EQ(titleUI().startButton->getPos(), (Vec2{0, 0}));
  EXPECT_TRUE(titleUI().keyHandler);
}

TEST_F(TitleMenuTest, WithoutTheScreensPlayAndHelpLeaveTheTitleAsItIs) {
  forgetScreens();
  startGame();
  forgetScreens();  // the help gallery's and world selection's names, which the start-up defines
  // Sends Play down the world selection path, whose screen is now undefined; on a fresh save it
  // would try the cutscene.
  markEpisodeCutscenePlayed(1, true);
  settle();
  titleUI().playButton->press();
  titleUI().helpButton->press();
  settle();
  EXPECT_EQ(UIStack::depth(), 1u);
  EXPECT_EQ(titleUI().startButton->getPos(), (Vec2{0, 0}));
  EXPECT_TRUE(titleUI().keyHandler);
}

TEST_F(TitleMenuTest, TheLinksOpenTheirSettingsAndNothingWhenUnset) {
  std::vector<std::string> opened;
  // Stands in for the real launcher and keeps the last argument, which is the address.
  urlOpener().setLauncher([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });
  startGame();
  settle();
  audio().clearRecords();
  titleUI().fbButton->press();
  titleUI().twButton->press();
  titleUI().moreGamesButton->press();
  EXPECT_TRUE(opened.empty());               // no address is set by default
  EXPECT_EQ(effectsPlayed("UI_click"), 2u);  // the two social buttons click, more games not

  // Set after the title is built, so the buttons must look up their address at each press.
  device().set("link.facebookPage", "https://example.org/quop");
  device().set("link.twitterPage", "https://example.org/quop-news");
  device().set("link.makerSite", "https://example.org/");
  titleUI().fbButton->press();
  titleUI().twButton->press();
  titleUI().moreGamesButton->press();
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.org/quop", "https://example.org/quop-news",
                                      "https://example.org/"}));
  // The launcher holds a reference to the local list, so it has to be removed before the test
  // returns.
  urlOpener().setLauncher({});
}

}  // namespace
}  // namespace quop::testing
