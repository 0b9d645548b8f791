// Level descriptions as designers write them: sections of entries in short or named form,
// the route, and a clear message with the file and line for each kind of mistake.
#include "tools/levels/level_source.h"

#include <gtest/gtest.h>

namespace quop::levels {
namespace {

const char* kLevel = R"(title: A test
spawn: [150, 600]
goal: {x: 900, y: 600, facing: right}
ground:
  - [0, 1000, 600]
  - {from: 1200, to: 1400, top: 500, bottom: 700}
stars: [[200, 560], [300, 560], [400, 560]]
coins:
  - {x: 500, y: 560, count: 4, dx: 30}
decor:
  - [foreground/wc_01.yaml, 100, 500]
route:
  - {at: 900, hold: 20}
  - {state: hang, wait: 8}
  - {at: 300, facing: left}
  - {wait: 30, hold: 2}
)";

// The text is parsed from memory and the path only supplies the name: the folders are dropped and
// "2-7" gives episode 2 and level 7, from which the level file's name follows.
TEST(LevelSourceTest, SectionsGiveEntriesInFileOrderInEitherForm) {
  LevelSource src = parseLevelSource(kLevel, "content/levels/2-7.yaml");
  EXPECT_EQ(src.episode, 2);
  EXPECT_EQ(src.level, 7);
  EXPECT_EQ(src.name(), "2-7");
  EXPECT_EQ(src.fileName(), "level_2-7.dat");
  EXPECT_EQ(src.title, "A test");
  ASSERT_EQ(src.ofKind("ground").size(), 2u);
  // The reference goes through a pointer in a temporary list, so it relies on the entry itself
  // living on in src.
  const Entry& deep = *src.ofKind("ground")[1];
  EXPECT_EQ(deep.number("from"), 1200);
  EXPECT_EQ(deep.number("bottom"), 700);
  EXPECT_EQ(deep.line, 6);
  // Sections are written in the plural or singular, but entries are looked up by the singular
  // kind: "stars" and "coins" give "star" and "coin", while "ground" and "decor" stay as written.
  EXPECT_EQ(src.ofKind("star").size(), 3u) << "the plural names the kind";
  EXPECT_EQ(src.ofKind("goal")[0]->text("facing"), "right");
  EXPECT_EQ(src.ofKind("coin")[0]->number("count"), 4);
  EXPECT_EQ(src.ofKind("decor")[0]->text("art"), "foreground/wc_01.yaml");
  // The title comes first in the text but makes no entry, so the spawn leads the list.
  EXPECT_EQ(src.entries.front().kind, "spawn");
}

// The trigger follows from which key a step has: 'at' gives AtX, 'state' gives InState, and a step
// with neither counts its wait from the last release.
TEST(LevelSourceTest, TheRouteTiesEachPressToAPlaceAStateOrTheLastRelease) {
  LevelSource src = parseLevelSource(kLevel, "1-1.yaml");
  ASSERT_EQ(src.route.size(), 4u);
  EXPECT_EQ(src.route[0].trigger, RouteStep::AtX);
  EXPECT_EQ(src.route[0].x, 900);
  EXPECT_EQ(src.route[0].hold, 20);
  EXPECT_EQ(src.route[1].trigger, RouteStep::InState);
  EXPECT_EQ(src.route[1].state, "hang");
  EXPECT_EQ(src.route[1].wait, 8);
  EXPECT_EQ(src.route[1].hold, 1) << "a tap by default";
  // Facing is kept as a sign, so left becomes -1.
  EXPECT_EQ(src.route[2].facing, -1);
  EXPECT_EQ(src.route[3].trigger, RouteStep::AfterRelease);
  EXPECT_EQ(src.route[3].wait, 30);
}

// The one name without an episode and level pair: the level number is 0 and the word itself goes
// into the file name.
TEST(LevelSourceTest, TheSkipLevelIsNamedCheat) {
  LevelSource src = parseLevelSource("spawn: [1, 2]\n", "cheat.yaml");
  EXPECT_EQ(src.level, 0);
  EXPECT_EQ(src.name(), "cheat");
  EXPECT_EQ(src.fileName(), "level_cheat.dat");
}

TEST(LevelSourceTest, MistakesAreNamedWithTheirLine) {
  struct Case {
    const char* text;
    const char* file;
    const char* message;
  } cases[] = {
      {"spawn: [1, 2]\nbridges:\n  - [1, 2]\n", "1-1.yaml",
       "1-1.yaml:2: unknown section 'bridges'"},
      {"ground:\n  - [0, 100]\n", "1-1.yaml", "1-1.yaml:2: ground takes 3 values (from, to, top"},
      {"ground:\n  - {from: 0, to: 9, top: 5, colour: red}\n", "1-1.yaml",
       "1-1.yaml:2: ground has no field 'colour'"},
      {"stars:\n  - {x: 5}\n", "1-1.yaml", "1-1.yaml:2: star needs 'y'"},
      {"stars:\n  - [5, high]\n", "1-1.yaml", "1-1.yaml:2: star: 'y' must be a number"},
      {"decor:\n  - [1, 2, 3]\n", "1-1.yaml", "decor: 'art' must be a name"},
      {"spawn: [1, 2]\nspawns: [3, 4]\n", "1-1.yaml", "1-1.yaml:2: a level has one spawn"},
      {"stars: [1, 2]\n", "1-1.yaml", "1-1.yaml:1: 'stars' is a list of entries"},
      {"route:\n  - {at: 5, jump: 2}\n", "1-1.yaml",
       "1-1.yaml:2: a route step has no field 'jump'"},
      {"route:\n  - {at: 5, state: hang}\n", "1-1.yaml", "presses at a place or in a state"},
      {"route:\n  - {at: 5, hold: 0}\n", "1-1.yaml",
       "'hold' must be a whole number of steps, at least 1"},
      {"route:\n  - {wait: 2.5}\n", "1-1.yaml", "'wait' must be a whole number"},
      // Past an int: once converted with undefined behaviour.
      {"route:\n  - {wait: 3e67}\n", "1-1.yaml", "'wait' must be a whole number"},
      {"route:\n  - {at: 5, hold: 1e10}\n", "1-1.yaml", "'hold' must be a whole number"},
      {"route:\n  - {at: nan}\n", "1-1.yaml", "'at' is the hero's x"},
      {"stars:\n  - [5, inf]\n", "1-1.yaml", "1-1.yaml:2: field 'y' must be a finite number"},
      // Far past any level: the tools laid out a camera stop every 1,400 units between such
      // a spawn and its goal, and tiles or coins along such a size, until memory ran out.
      {"goal: [1e12, 9]\n", "1-1.yaml", "1-1.yaml:1: goal: 'x' must lie from -1000000 to 1000000"},
      {"grounds:\n  - [0, 3e9, 500]\n", "1-1.yaml", "1-1.yaml:2: ground: 'to' must lie from"},
      {"portals:\n  - {x: 1, y: 1, to: [5, -2e6]}\n", "1-1.yaml", "portal: 'to' must lie from"},
      {"route:\n  - {at: 5, facing: up}\n", "1-1.yaml", "'facing' is left or right"},
      {"spawn: [1, 2\n", "1-1.yaml", "1-1.yaml:"},
      {"- 1\n", "1-1.yaml", "a record of sections"},
      {"spawn: [1, 2]\n", "level one.yaml", "is named <episode>-<level>.yaml"},
      {"spawn: [1, 2]\n", "0-3.yaml", "is named <episode>-<level>.yaml"},
      // Keys that are lists or records stopped the tool without a word.
      {"[spawn]: [1, 2]\n", "1-1.yaml", "1-1.yaml:1: a key must be a plain name"},
      {"goal: {x: 1, y: 2, {facing: left}: 1}\n", "1-1.yaml",
       "1-1.yaml:1: a key must be a plain name"},
      {"route:\n  - {[at]: 5}\n", "1-1.yaml", "1-1.yaml:2: a key must be a plain name"},
      // Far past any level: refused before it costs minutes and gigabytes.
      {"coins:\n  - {x: 1, y: 2, count: 1000000}\n", "1-1.yaml",
       "1-1.yaml:2: a row of coins holds at most 500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseLevelSource(c.text, c.file);
      // This failure is not fatal, so the remaining cases still run. An exception of another type
      // is not caught here and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(LevelSourceTest, ALevelFarPastAnyOfTheGamesIsRefused) {
  std::string text = "stars:\n";
  for (int i = 0; i <= 5000; ++i) text += "  - [" + std::to_string(i) + ", 100]\n";
  try {
    parseLevelSource(text, "2-3.yaml");
    ADD_FAILURE() << "accepted";
  } catch (const SourceError& e) {
    EXPECT_NE(std::string(e.what()).find("2-3.yaml:5002: a level holds at most 5000 entries"),
              std::string::npos)
        << e.what();
  }
}

// The file name is well formed, so the refusal can't come from the naming rule. The error has the
// same type as a parse error, which lets a caller handle both in one place.
TEST(LevelSourceTest, AMissingFileIsAnErrorNotACrash) {
  EXPECT_THROW(loadLevelSource("/no/such/place/1-1.yaml"), SourceError);
}

}  // namespace
}  // namespace quop::levels
