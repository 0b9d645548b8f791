// What the intros, the endings and the credits show comes in their force-load batch: a page
// left out is decoded while the show already runs.
#include <functional>
#include <set>
#include <string>

#include "cutscenes/credits.h"
#include "cutscenes/endings.h"
#include "cutscenes/intros.h"
#include "tests/cutscenes/credits_fixture.h"
#include "tests/support/shown_pages.h"

namespace quop::testing {
namespace {

class CutscenePagesTest : public CreditsTest {
 protected:
  // Plays the show for `seconds`, looking at what it shows every half second; fails for each
  // page shown that the slots did not hold at that moment.
  void expectEveryShownPageHeld(double seconds) {
    std::set<std::string> seen, unheld;
    for (int i = 0; i < stepsIn(seconds); ++i) {
      step();
      if (i % stepsIn(0.5)) continue;
      const std::set<std::string> held = heldPages();
      for (const std::string& page : shownPages()) {
        seen.insert(page);
        if (!held.contains(page)) unheld.insert(page);
      }
    }
    EXPECT_FALSE(seen.empty());
    for (const std::string& page : unheld) ADD_FAILURE() << page << " is shown but not held";
  }
};

TEST_F(CutscenePagesTest, EveryPageAShowDrawsComesInItsBatch) {
  struct Case {
    const char* name;
    std::function<void()> enter;
    double seconds;
  };
  const Case cases[] = {
      {"intro 1", [] { cutscenes::replaceWithCutScene1(false); }, 40},
      {"intro 2", [] { cutscenes::replaceWithCutScene2(false); }, 40},
      {"intro 3", [] { cutscenes::replaceWithCutScene3(false); }, 40},
      {"intro 4", [] { cutscenes::replaceWithCutScene4(false); }, 40},
      {"Christmas intro", [] { cutscenes::replaceWithCutSceneChristmas(false); }, 40},
      {"ending 1", replaceWithEnding1, 8},
      {"ending 2", replaceWithEnding2, 8},
      {"ending 3", replaceWithEnding3, 9.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    start();
    c.enter();
    expectEveryShownPageHeld(c.seconds);
  }
}

TEST_F(CutscenePagesTest, EveryPageTheCreditsDrawComesInTheirBatch) {
  startOnTitle();
  openCredits();
  expectEveryShownPageHeld(130);
}

}  // namespace
}  // namespace quop::testing
