// The bomb: its cooldown on the HUD against an injected wall clock, and its sequence with a
// seeded random source, from the press to the skip level, with a skip level missing or broken.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/transform.h"
#include "engine/services/analytics.h"
#include "hud/bomb_button.h"
#include "persist/economy.h"
#include "persist/save_data.h"
#include "persist/save_record_fields.h"
#include "tests/hud/pause_fixture.h"

namespace quop {
namespace {

using save_record_fields::LAST_BOMB_TIME;
using testing::PauseTest;

// Starts a game, plays level 2-1 and advances it one update at a time, comparing what the HUD, the
// save record and the log then hold. Time comes from two sources kept apart: steps move the game,
// while the wall clock stands still until a test changes the fixture's `now`. The cooldown tests
// plant a last-use time in the record before the level is played. The sequence tests press the
// bomb and follow the old HUD until another replaces it. Clearing the record in memory and
// restoring it shows what reached the disk.
constexpr int64_t kNow = 1'800'000'000;

class BombTest : public PauseTest {
 protected:
  void SetUp() override {
    PauseTest::SetUp();
    // The clock reads the member at the time of the call, so a test moves the wall clock just by
    // assigning to `now`.
    setCalendarClock([this] { return now; });
  }
  static BombButton& bomb() { return *hudUI()->bombButton; }
  static bool shown(const UIWidget* w) { return w && w->node() && w->node()->enabledInTree(); }
  // An absent field stays distinct from a stored time, so "never used" is not mistaken for a use
  // at second 0.
  static std::optional<double> lastUse() {
    if (!LAST_BOMB_TIME.in(*SaveData())) return std::nullopt;
    return LAST_BOMB_TIME.get(*SaveData());
  }
  // Changes the record in memory and saves nothing; the tests rely on this when they clear the
  // field and then restore it from the file.
  static void setLastUse(std::optional<double> t) {
    if (t)
      LAST_BOMB_TIME.set(*SaveData(), *t);
    else
      LAST_BOMB_TIME.clear(*SaveData());
  }
  static std::string analyticsText() {
    std::ifstream in(analytics().file());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool sceneLoaded() { return !GameArbiter::isGamePaused() && hudUI(); }
  // Steps until the skip level's HUD exists (the steps it took; -1 when it never comes).
  int stepsUntilSkipLevel(int limit = 400) {
    const HudUIPtr old = hudUI();  // held, so that the new one cannot take its address
    for (int i = 1; i <= limit; ++i) {
      step();
      // Between two levels the HUD can be null, so a non-null, different HUD and the skip level's
      // flag are all required. Counting starts at 1, so callers check for a result above 0.
      if (hudUI() && hudUI() != old && GameArbiter::isCheatLevel()) return i;
    }
    return -1;
  }
  // Plain numbers copied out of a widget, so they can still be compared after the HUD that owned
  // it has been replaced.
  struct Boom {
    Vec2 at;
    double scale, tilt;
  };
  static std::vector<Boom> booms() {
    std::vector<Boom> out;
    for (const auto& w : hudUI()->bombList)
      out.push_back({w->getPos(), w->transform()->scale().x, w->transform()->rotation()});
    return out;
  }
  int64_t now = kNow;
};

TEST_F(BombTest, TheButtonShowsTheCooldownAgainstTheWallClock) {
  struct Case {
    const char* name;
    std::optional<double> lastUse;  // seconds before now (negative: ahead of the clock)
    double fill;
    bool enabled;
  };
  // The fill is the elapsed time over 1800 s, held between 0 and 1: 600 / 1800 gives 1/3, exactly
  // 1800 already gives a full and enabled button, and a use in the future gives 0.
  const Case cases[] = {
      {"never used", std::nullopt, 1, true},
      {"10 minutes ago", 600, 1.0 / 3, false},
      {"30 minutes ago", 1800, 1, true},
      {"a day ahead of the clock", -86400, 0, false},
  };
  startGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case moves the clock on, so it is set back here and no case depends on the order of
    // the table.
    now = kNow;
    // Subtracting the negative -86400 puts the use at kNow + 86400, a day in the future.
    setLastUse(c.lastUse ? std::optional<double>(kNow - *c.lastUse) : std::nullopt);
    ASSERT_TRUE(play(2, 1));
    stepN(2);
    ASSERT_TRUE(hudUI()->bombButton) << "the standard edition owns the bomb";
    EXPECT_NEAR(bomb().fillShare(), c.fill, 1e-9);
    EXPECT_EQ(bomb().isEnabled(), c.enabled);
    EXPECT_EQ(shown(bomb().naWidget.get()), !c.enabled) << "the greyed bomb under the fill";
    EXPECT_FALSE(shown(bomb().readyWidget.get())) << "no deaths: no urging";
    if (c.lastUse && *c.lastUse < 0) {
      // The time ahead counts as a use now, written back and saved: 30 minutes from now
      // the bomb is ready, not a day later.
      EXPECT_EQ(lastUse(), std::optional<double>(kNow));
      // With the value gone from memory, the kNow found after the restore can have come from
      // nowhere but the file.
      setLastUse(std::nullopt);
      ASSERT_TRUE(restoreSaveData());
      EXPECT_EQ(lastUse(), std::optional<double>(kNow)) << "in the save file";
      now = kNow + 1800;
      // The button does not look at the clock on each update, so a whole reading interval must
      // pass before the new time can show.
      stepN(BOMB_COOLDOWN_READ_UPDATES);
      EXPECT_TRUE(bomb().isEnabled());
    }
  }
}

// At 3 s an update, two readings 60 updates apart differ by 180 s, a tenth of the cooldown. The
// fill starts at 600 s and the 150 updates end at 1050 s, short of 1800, so it cannot stop at full
// and hide a reading.
TEST_F(BombTest, TheFillGrowsInStepsOfSixtyUpdates) {
  startGame();
  setLastUse(kNow - 600);
  ASSERT_TRUE(play(2, 1));
  std::vector<int> changes;
  double last = bomb().fillShare();
  for (int i = 1; i <= 150; ++i) {
    now += 3;  // the clock moves on every update; the button reads it every 60th
    step();
    if (bomb().fillShare() != last) changes.push_back(i);
    last = bomb().fillShare();
  }
  ASSERT_GE(changes.size(), 2u);
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], 60);
  // Takes off the seconds that passed after the last reading. If that was update 120, the total is
  // 600 + 450 - 3 * 30 = 960 s, a share of 0.533.
  EXPECT_NEAR(last, (now - (kNow - 600) - 3 * ((150 - changes.back()))) / 1800.0, 1e-9)
      << "the share read at the last change";
}

TEST_F(BombTest, AReadyBombPulsesOnlyAfterMoreThanFourDeaths) {
  struct Case {
    int deaths;
    std::optional<double> lastUse;
    bool urged;
  };
  // Both conditions are tested apart: four deaths are one too few for a ready bomb, and five do
  // not help while it is cooling.
  const Case cases[] = {{4, std::nullopt, false}, {5, std::nullopt, true}, {5, kNow - 600, false}};
  startGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.deaths) + " deaths" + (c.lastUse ? ", cooling" : ", ready"));
    setLastUse(c.lastUse);
    ASSERT_TRUE(play(2, 1));
    GameArbiter::clearCurrentLevelDeathCount();
    for (int i = 0; i < c.deaths; ++i) GameArbiter::currentLevelDie();
    // Both start outside the range of the pulse, so the first update replaces them.
    double lo = 10, hi = 0;
    for (int i = 0; i < 40; ++i) {
      step();
      EXPECT_EQ(shown(bomb().readyWidget.get()), c.urged);
      const double s = bomb().readyWidget->transform()->scale().x;
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    if (c.urged) {
      EXPECT_GE(lo, 1.0);
      EXPECT_LE(hi, 1.25 + 1e-9);
      EXPECT_GT(hi - lo, 0.2) << "a beat of pi/4 s passes within 40 updates";
    }
  }
}

TEST_F(BombTest, ThePauseMenuFreezesTheFillAndResumeLetsItGoOn) {
  startGame();
  setLastUse(kNow - 600);
  ASSERT_TRUE(play(2, 1));
  ASSERT_TRUE(openByButton());
  const double frozen = bomb().fillShare();
  EXPECT_TRUE(bomb().updateStopped());
  now += 600;
  // More than two reading intervals, so a button that still ran would have picked up the added 600
  // s.
  stepN(130);
  EXPECT_EQ(bomb().fillShare(), frozen);
  tapKey(KEY_BACKSPACE);
  ASSERT_GT(stepsUntilGone(), 0);
  EXPECT_FALSE(bomb().updateStopped());
  stepN(BOMB_COOLDOWN_READ_UPDATES + 1);
  // 600 s before the pause and 600 s during it make 1200 / 1800: the wall clock's time in the menu
  // counts once the button reads again.
  EXPECT_NEAR(bomb().fillShare(), 2.0 / 3, 1e-9);
}

TEST_F(BombTest, TheBombSkipsTheLevelAndIsBookedOnceTheSkipLevelsHudExists) {
  startGame();
  ASSERT_TRUE(play(2, 1));
  GameArbiter::retry();
  // With the file gone, its absence later proves that nothing was saved during the explosions, and
  // its return that the skip level's HUD saved the use.
  std::filesystem::remove(saveFilePath());
  audio().clearRecords();
  rng().seed(7);
  bomb().press();

  // At once: the sounds, the event, the HUD's controls and keys off, the level paused.
  EXPECT_EQ(sounds(), (std::vector<std::string>{"ITEM_bomb", "UI_click"}));
  EXPECT_NE(analyticsText().find("Bomb_Used\t2\t1"), std::string::npos);
  EXPECT_EQ(GameArbiter::getRetryTimes(), 0);
  EXPECT_TRUE(GameArbiter::isGamePaused());
  EXPECT_FALSE(hudUI()->pauseButton->isEnabled());
  EXPECT_FALSE(bomb().isEnabled());
  EXPECT_EQ(keyHandlerDepth(), depthInPlay - 1) << "the HUD's own handler is off the stack";
  ASSERT_EQ(hudUI()->bombList.size(), 15u);
  for (const Boom& b : booms()) {
    EXPECT_GE(b.at.x, UDIM(0.1, 0).x);
    EXPECT_LT(b.at.x, UDIM(0.9, 0).x);
    EXPECT_GE(b.at.y, UDIM(0, 0.2).y);
    EXPECT_LT(b.at.y, UDIM(0, 0.8).y);
    EXPECT_GE(b.scale, 1.0);
    EXPECT_LT(b.scale, 2.0);
    EXPECT_LE(std::abs(b.tilt), 0.65);
  }
  // The press creates all 15 widgets at once but hidden; the sequence then reveals them.
  for (const auto& w : hudUI()->bombList) EXPECT_FALSE(shown(w.get()));

  // The explosions one by one while the white rises; the level changes once it is white.
  const HudUIPtr old = hudUI();
  int visible = 0, whiteAt = -1, changedAt = -1;
  double alpha = 0;
  for (int i = 1; i <= 400 && changedAt < 0; ++i) {
    step();
    // A null HUD counts as a change too, so the loop ends as soon as the old one is gone, perhaps
    // before the next exists. Holding `old` keeps its widgets readable until then.
    if (hudUI() != old) {
      changedAt = i;
      break;
    }
    int n = 0;
    for (const auto& w : old->bombList) n += shown(w.get()) ? 1 : 0;
    // An update may reveal none, since the waits between explosions can span several updates.
    EXPECT_LE(n - visible, 1) << "one more at a time";
    EXPECT_GE(old->sprite->alpha(), alpha);
    visible = n;
    alpha = old->sprite->alpha();
    if (whiteAt < 0 && alpha >= 1) whiteAt = i;
    EXPECT_FALSE(lastUse()) << "not booked before the skip level's HUD exists";
  }
  EXPECT_EQ(visible, 15);
  ASSERT_GT(whiteAt, 0);
  EXPECT_GE(whiteAt * FIXED_UPDATE_INTERVAL, 0.75 - 1e-9) << "T: 15 waits of 0.05 to 0.2 s";
  // One update of slack above 15 * 0.2 = 3.0 s, because the alpha is looked at once per update.
  EXPECT_LE(whiteAt * FIXED_UPDATE_INTERVAL, 3.0 + FIXED_UPDATE_INTERVAL);
  ASSERT_GT(changedAt, 0);
  EXPECT_FALSE(director().drawScene) << "the level's drawing is off through the change";
  EXPECT_FALSE(std::filesystem::exists(saveFilePath()));

  ASSERT_GT(stepsUntilSkipLevel(), 0);
  step();
  EXPECT_TRUE(GameArbiter::isCheatLevel());
  EXPECT_EQ(GameArbiter::getGameEpisodeIndex(), 2);
  EXPECT_EQ(GameArbiter::getGameLevelIndex(), 1) << "its clear is booked for 2-1";
  const HudUI& skip = *hudUI();
  EXPECT_FALSE(shown(skip.pauseButton.get()));
  EXPECT_FALSE(shown(skip.ouyaButtonTipR2.get()));
  EXPECT_FALSE(shown(skip.bombButton.get()));
  EXPECT_FALSE(shown(skip.ouyaButtonTipL1R1.get()));
  EXPECT_EQ(keyHandlerDepth(), depthInPlay);
  EXPECT_TRUE(director().drawScene);
  EXPECT_EQ(lastUse(), std::optional<double>(kNow)) << "booked with the skip level's HUD";
  setLastUse(std::nullopt);
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(lastUse(), std::optional<double>(kNow)) << "and saved";

  // The white fades away over one second, then the picture is released.
  EXPECT_GT(hudUI()->sprite->alpha(), 0.8);
  stepN(62);
  EXPECT_FALSE(hudUI()->sprite->hasPicture());
  EXPECT_EQ(hudUI()->sprite->alpha(), 0);
  EXPECT_FALSE(hudUI()->screenMaskBitmapEx);
  EXPECT_FALSE(GameArbiter::isGamePaused());
}

TEST_F(BombTest, ASeedGivesOneSequence) {
  startGame();
  // Clears the use booked by the previous run, so that the bomb is ready again, and seeds after
  // the level is in play, so that random draws made while loading cannot shift the sequence. The
  // checks inside are EXPECTs because a fatal ASSERT needs a function returning void.
  auto run = [this](uint64_t seed) {
    setLastUse(std::nullopt);
    EXPECT_TRUE(play(2, 1));
    rng().seed(seed);
    bomb().press();
    std::vector<Boom> b = booms();
    EXPECT_GT(stepsUntilSkipLevel(), 0);
    return b;
  };
  const std::vector<Boom> first = run(11), again = run(11), other = run(12);
  ASSERT_EQ(first.size(), 15u);
  ASSERT_EQ(again.size(), 15u);
  ASSERT_EQ(other.size(), 15u);
  // One differing position is enough, as two seeds may agree on single values.
  bool differs = false;
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(first[i].at.x, again[i].at.x);
    EXPECT_EQ(first[i].at.y, again[i].at.y);
    EXPECT_EQ(first[i].scale, again[i].scale);
    EXPECT_EQ(first[i].tilt, again[i].tilt);
    differs = differs || first[i].at.x != other[i].at.x;
  }
  EXPECT_TRUE(differs);
}

// The two failures end differently. A missing file is noticed while the old level is still there,
// so that level resumes; a file that exists but holds no level fails after the change has begun,
// and the game goes back to the title.
TEST_F(BombTest, AMissingOrBrokenSkipLevelLeavesTheBombUnspentAndAWayOn) {
  const std::filesystem::path broken = documents() / "level_cheat.dat";
  {
    // The inner block closes the stream, so the text is on the disk before the game opens the
    // file.
    std::ofstream out(broken, std::ios::binary);
    out << "not a level image";
  }
  struct Case {
    const char* name;
    std::filesystem::path file;
    bool missing;
  };
  const Case cases[] = {{"missing", documents() / "no_such_level.dat", true},
                        {"broken", broken, false}};
  startGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameArbiter::setCheatLevelFileOverride(c.file.string());
    setLastUse(std::nullopt);
    titleCalls = 0;
    ASSERT_TRUE(play(2, 1));
    // Made anew in each pass, so the lines found below belong to this case.
    LogCapture log;
    bomb().press();
    int steps = 0;
    // The missing case ends with the explosions emptied from the same HUD, the broken one with the
    // HUD gone; the limit of 400 keeps a stuck sequence from hanging the test.
    while (steps < 400 && hudUI() && !hudUI()->bombList.empty()) {
      step();
      ++steps;
      if (!c.missing && !hudUI()) break;
    }
    stepN(2);
    EXPECT_FALSE(lastUse()) << "nothing booked";
    if (c.missing) {
      EXPECT_TRUE(log.contains("the skip level cannot be loaded")) << "one line says so";
      ASSERT_TRUE(hudUI());
      EXPECT_TRUE(director().drawScene);
      EXPECT_FALSE(hudUI()->sprite->hasPicture()) << "the white is gone";
      EXPECT_EQ(hudUI()->sprite->alpha(), 0);
      EXPECT_FALSE(GameArbiter::isGamePaused()) << "the level goes on";
      EXPECT_TRUE(hudUI()->pauseButton->isEnabled());
      EXPECT_EQ(keyHandlerDepth(), depthInPlay) << "the HUD's keys are back";
      stepN(BOMB_COOLDOWN_READ_UPDATES);
      EXPECT_TRUE(bomb().isEnabled()) << "the bomb is ready still";
      tapKey(KEY_A + 11);  // L: the pause key works again
      EXPECT_GT(stepsUntilOpen(), 0);
      tapKey(KEY_BACKSPACE);
      // The menu has to be gone before the next case starts its own level.
      ASSERT_GT(stepsUntilGone(), 0);
    } else {
      EXPECT_EQ(log.count("cannot be played; back to the title"), 1u);
      EXPECT_EQ(titleCalls, 1);
      stepN(70);
      EXPECT_TRUE(director().drawScene) << "drawn again once the fade back is over";
    }
  }
  // The override is set on GameArbiter, not on the fixture, so it is taken back here and does not
  // stay pointed at the broken file.
  GameArbiter::setCheatLevelFileOverride(std::nullopt);
}

}  // namespace
}  // namespace quop
