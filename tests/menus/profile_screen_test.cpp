// The distributor edition's profile screen over the real title and save record: the first
// profile, the add, rename, delete and OK rules with their dialogs, the greeting, and the
// rebuild of world selection only when the profile changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constants.h"
#include "core/display.h"
#include "engine/gfx/text_drawer.h"
#include "menus/profile_screen.h"
#include "persist/editions.h"
#include "persist/profiles.h"
#include "persist/save_data.h"
#include "tests/menus/title_fixture.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/input_widget.h"
#include "ui/labels.h"
#include "ui/ui_stack.h"

namespace quop::testing {
namespace {

using profile::profileState;

// Fixture for the profile screen: startWith brings up the title with known profiles, openScreen
// shows the screen, and enter, closeDialog and answerYes drive what it opens. The helpers are
// public because the case table's lambdas reach them through a ProfileTest&, which protected
// access would refuse inside a TEST_F body.
class ProfileTest : public TitleTest {
 public:
  // The distributor edition's title with the given profiles (the first current), world
  // selection stood in for by recorders.
  void startWith(const std::vector<std::string>& profiles) {
    // Set before the start-up runs: under the standard edition the title has neither the profile
    // screen nor its greeting.
    persistSwitches().distributorEdition = true;
    recordScreens({CREATE_LEVEL_SELECTION_UI, DESTROY_LEVEL_SELECTION_UI});
    runStartup(gameModules());
    // Recording is set up on both sides of the start-up, so the recorders are in place while it
    // runs and again at the title, whatever the start-up defines under these two names.
    recordScreens({CREATE_LEVEL_SELECTION_UI, DESTROY_LEVEL_SELECTION_UI});
    for (const std::string& p : profiles) addProfile(p);
    ASSERT_TRUE(stepsUntilTitle());
    settle();
    // The names went straight into the save record, not through the screen, so the greeting has to
    // be brought up to date by hand.
    profile::refreshProfileLabel();
    // Drops whatever the start-up recorded; a test that counts calls then sees only those caused
    // by its own steps.
    calls.clear();
  }
  // Valid only once the distributor edition's title is up, since the pointer is null otherwise.
  // Being static, it can be called from lambdas that capture nothing.
  static profile::ProfileUI& ui() { return *profileState().profileUI; }
  // Opens the screen as the greeting's click does, to its landing.
  void openScreen() {
    UIStack::push(MS_PROFILE, profile::animateOnProfile, profile::animateOffProfile,
                  profile::animateOnProfile, profile::animateOffProfile);
    settle();
  }
  // The state holds the box only weakly, so a null result means that no entry box is open.
  static std::shared_ptr<InputWidget> box() { return profileState().entryBox.lock(); }
  // Types into the open box (or leaves it untouched) and presses its OK.
  void enter(const std::optional<std::string>& name) {
    // The updates before the press let the box finish opening. A failed assertion below returns
    // from this helper only, and the calling test carries on.
    stepN(20);
    // Holding the box here keeps it alive through the press, even if its OK handler closes it.
    auto b = box();
    ASSERT_TRUE(b);
    if (name) b->changeMsg(*name);
    b->okButton->press();
    stepN(2);
  }
  // The message of the common dialog open on the HUD, or "".
  static std::string dialogText() {
    // Looks only at the HUD's direct children and takes the first common dialog found, so a dialog
    // nested deeper would read as "".
    for (const auto& child : director().hud().children())
      if (auto d =
              std::dynamic_pointer_cast<CommonDialog>(UIManager::registeredWidget(child.get())))
        return d->textLabel->getCaption();
    return "";
  }
  // Enter presses the button that has the focus. On a question that is NO, so this also serves as
  // the refusing answer.
  void closeDialog() {
    stepN(20);
    tapKey(KEY_ENTER);
    stepN(2);
  }
  void answerYes() {
    stepN(20);
    // The focus starts on NO; Left moves it to YES before Enter confirms.
    tapKey(KEY_LEFT);
    tapKey(KEY_ENTER);
    stepN(2);
  }
  // Captions of the rows on the screen, in order. Tests compare them with the save record's names,
  // which are read separately.
  static std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (const auto& l : ui().list->items) out.push_back(l->getCaption());
    return out;
  }
};

TEST_F(ProfileTest, TheFirstPlayDropsTheScreenInAndAsksForAName) {
  startWith({});
  EXPECT_EQ(profileState().profileLabel->getCaption(), "");  // no text yet
  onClickPlay();
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_PROFILE);
  EXPECT_EQ(ui().getPos(), UDIM(0, 0));
  ASSERT_TRUE(box());
  EXPECT_EQ(box()->defaultMsg(), "create your profile");
  // OK on the untouched box gives no name: the box comes again.
  const InputWidget* first = box().get();
  enter(std::nullopt);
  ASSERT_TRUE(box());
  EXPECT_NE(box().get(), first);
  EXPECT_FALSE(getAllProfileNames());
  enter("Tom");
  EXPECT_FALSE(box());
  EXPECT_EQ(getCurrentProfileName(), "Tom");
  EXPECT_EQ(listed(), std::vector<std::string>{"Tom"});
  // The new profile is selected as well as listed, so the OK below has a row to work on.
  EXPECT_EQ(ui().list->getSelectedItemStr(), "Tom");
  ui().okButton->press();
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_TITLE);
  EXPECT_EQ(profileState().profileLabel->getCaption(), "Hello, Tom");
  EXPECT_TRUE(profileState().profileLabel->node()->enabled());
  // The profile added to an empty list was current already: no rebuild.
  EXPECT_TRUE(calls.empty());
  // The save file holds the profile.
  ASSERT_TRUE(restoreSaveData());
  // Restoring has replaced the record in memory, so this name comes from the file.
  EXPECT_EQ(getCurrentProfileName(), "Tom");
}

TEST_F(ProfileTest, TheRulesOfAddRenameDeleteAndOK) {
  struct Case {
    const char* name;
    std::vector<std::string> profiles;  // the first current
    int selectRow;                      // -1: no selection
    std::function<void(ProfileTest&)> act;
    std::string dialog;  // the dialog left open, or ""
    // Expected names in order, checked against both the rows on the screen and the save record.
    std::vector<std::string> after;
    std::optional<std::string> current;
    std::optional<std::string> boxPrompt;  // an entry box left open with this prompt
  };
  // Takes a pointer to member rather than a button because each case builds a new screen: the
  // button is looked up only when the case runs. The inner lambda copies b, as it outlives this
  // call.
  const auto press = [](std::shared_ptr<TextButton> profile::ProfileUI::*b) {
    return [b](ProfileTest&) { (ui().*b)->press(); };
  };
  using P = profile::ProfileUI;
  const Case cases[] = {
      {"a sixth ADD is refused",
       {"a", "b", "c", "d", "e"},
       0,
       press(&P::addButton),
       "Please delete one profile\nto save more.",
       {"a", "b", "c", "d", "e"},
       "a",
       std::nullopt},
      {"ADD a duplicate: the box again",
       {"a", "b"},
       0,
       [](ProfileTest& t) {
         ui().addButton->press();
         // "b" is taken, so a box opens again. With profiles in the list its prompt is "type your
         // name", not the "create your profile" of an empty list.
         t.enter("b");
       },
       "",
       {"a", "b"},
       "a",
       "type your name"},
      {"ADD a new one",
       {"a"},
       0,
       [](ProfileTest& t) {
         ui().addButton->press();
         t.enter("Zed");
       },
       "",
       {"a", "Zed"},
       "a",
       std::nullopt},
      {"RENAME to its own name: the box again",
       {"a", "b"},
       1,
       [](ProfileTest& t) {
         ui().renameButton->press();
         // Row 1 is "b", and the box that comes back offers that selected name as its prompt.
         t.enter("b");
       },
       "",
       {"a", "b"},
       "a",
       "b"},
      {"RENAME to another's name: the box again",
       {"a", "b"},
       1,
       [](ProfileTest& t) {
         ui().renameButton->press();
         t.enter("a");
       },
       "",
       {"a", "b"},
       "a",
       "b"},
      {"RENAME the current one",
       {"a", "b"},
       0,
       [](ProfileTest& t) {
         ui().renameButton->press();
         // The current profile follows its new name: both the first row and the current name turn
         // from "a" into "Ann".
         t.enter("Ann");
       },
       "",
       {"Ann", "b"},
       "Ann",
       std::nullopt},
      {"RENAME without a selection",
       {"a"},
       -1,
       press(&P::renameButton),
       "Please select one profile.",
       {"a"},
       "a",
       std::nullopt},
      {"RENAME without profiles",
       {},
       -1,
       press(&P::renameButton),
       "No profile to rename.",
       {},
       std::nullopt,
       std::nullopt},
      {"DELETE another",
       {"a", "b"},
       1,
       [](ProfileTest& t) {
         ui().deleteButton->press();
         t.answerYes();
       },
       "",
       {"a"},
       "a",
       std::nullopt},
      {"DELETE answered NO",
       {"a", "b"},
       1,
       [](ProfileTest& t) {
         ui().deleteButton->press();
         t.closeDialog();  // the focus starts on NO
       },
       "",
       {"a", "b"},
       "a",
       std::nullopt},
      {"DELETE the current: the save record makes the next one current",
       {"a", "b"},
       0,
       [](ProfileTest& t) {
         ui().deleteButton->press();
         t.answerYes();
       },
       "",
       {"b"},
       "b",
       std::nullopt},
      {"DELETE the last: the ADD box at once",
       {"a"},
       0,
       [](ProfileTest& t) {
         ui().deleteButton->press();
         t.answerYes();
       },
       "",
       {},
       std::nullopt,
       "create your profile"},
      {"DELETE without a selection does nothing",
       {"a"},
       -1,
       press(&P::deleteButton),
       "",
       {"a"},
       "a",
       std::nullopt},
      {"OK without a selection",
       {"a"},
       -1,
       press(&P::okButton),
       "Please select one profile\nto play.",
       {"a"},
       "a",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so that profiles, dialogs and boxes left by one case don't reach
    // the next.
    freshEngine();
    startWith(c.profiles);
    openScreen();
    if (auto b = box()) {  // no profile: the screen asked for one; closed unanswered
      stepN(20);
      b->cancelButton->press();
      stepN(2);
    }
    // Row -1 clears any selection the screen made on opening, which the "without a selection"
    // cases depend on.
    if (c.selectRow >= 0)
      ui().list->select(c.selectRow);
    else
      ui().list->currentSelected.reset();
    c.act(*this);
    // Gives a dialog or a new entry box time to appear before the checks look for it.
    stepN(20);
    EXPECT_EQ(dialogText(), c.dialog);
    EXPECT_EQ(listed(), c.after);
    // A record without profiles yields no list at all; value_or turns that into an empty one so it
    // can be compared with `after`.
    EXPECT_EQ(getAllProfileNames().value_or(std::vector<std::string>{}), c.after);
    EXPECT_EQ(getCurrentProfileName(), c.current);
    EXPECT_EQ(box() ? std::optional<std::string>(box()->defaultMsg()) : std::nullopt, c.boxPrompt);
    // No case leaves the screen, not even OK, which is pressed here only without a selection.
    EXPECT_EQ(UIStack::getTop(), MS_PROFILE);
  }
}

TEST_F(ProfileTest, OKRebuildsWorldSelectionOnlyForAnotherProfile) {
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    freshEngine();
    startWith({"a", "b"});
    openScreen();
    ui().list->select(row);
    ui().okButton->press();
    settle();
    EXPECT_EQ(UIStack::getTop(), MS_TITLE);
    EXPECT_EQ(getCurrentProfileName(), row ? "b" : "a");
    EXPECT_EQ(profileState().profileLabel->getCaption(), row ? "Hello, b" : "Hello, a");
    // Row 0 is "a", already current, so nothing is called. Row 1 switches to "b" and gives two
    // calls, matching the two recorded functions; their order isn't checked.
    EXPECT_EQ(calls.size(), row ? 2u : 0u);
  }
}

TEST_F(ProfileTest, TheGreetingGreysUnderThePointerAndOpensTheScreen) {
  startWith({"Tom"});
  CustomFontLabel& hello = *profileState().profileLabel;
  EXPECT_EQ(hello.getCaption(), "Hello, Tom");
  EXPECT_TRUE(hello.node()->enabled());
  // A point just inside the label's corner, converted to world coordinates so that the move and
  // the click both hit it.
  const Vec2 at = hello.node()->localToWorld({4, 4});
  Event move;
  move.type = EventType::MouseAxes;
  move.x = at.x;
  move.y = at.y;
  director().dispatchEvent(move);
  EXPECT_EQ(hello.textDrawer()->color().r, 0.5);
  click(at);
  EXPECT_EQ(UIStack::getTop(), MS_PROFILE);
  settle();
  EXPECT_FALSE(hello.node()->enabled());  // away while the screen is open
  EXPECT_EQ(ui().getPos(), UDIM(0, 0));
  ui().okButton->press();
  settle();
  EXPECT_TRUE(hello.node()->enabled());
  // Back at its resting place, given as fractions of the 1024 x 768 screen: 52 across and 668
  // along the other axis.
  EXPECT_EQ(hello.getPos(), UDIM(52.0 / 1024, 668.0 / 768));
}

TEST_F(ProfileTest, OnlyTheDistributorEditionHasTheScreenAndTheTitleTakesItAlong) {
  startGame();  // the standard edition
  EXPECT_FALSE(profileState().profileUI);
  EXPECT_FALSE(profileState().profileLabel);
  freshEngine();
  startWith({"Tom"});
  ASSERT_TRUE(profileState().profileUI);
  // Baseline taken after one full start. If each return to the title left one widget behind, the
  // three returns below would end at widgets + 3.
  const size_t widgets = UIManager::registeredCount();
  const size_t nodes = hudNodes();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(returnToTitle());
  settle();
  EXPECT_EQ(UIManager::registeredCount(), widgets);
  EXPECT_EQ(hudNodes(), nodes);
  EXPECT_EQ(profileState().profileLabel->getCaption(), "Hello, Tom");
}

}  // namespace
}  // namespace quop::testing
