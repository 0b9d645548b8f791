// The drafts the generator writes: plan lines read back, each piece laid as the objects and
// presses it needs, and the same draft for the same seed.
#include "tools/levels/level_generator.h"

#include <gtest/gtest.h>

#include "tools/levels/level_source.h"

namespace quop::levels {
namespace {

LevelSource draft(const std::string& pieces, double difficulty = 0.5, const char* name = "2-3") {
  LevelPlan plan = parsePlanLine(std::string(name) + " " + std::to_string(difficulty) +
                                 " 3000 7 A title | What it is about | " + pieces);
  return parseLevelSource(generateLevelText(plan), std::string(name) + ".yaml");
}

TEST(LevelGeneratorTest, APlanLineNamesTheLevelItsSizesItsTextsAndItsPieces) {
  LevelPlan plan =
      parsePlanLine("901-12 0.7 4000 33 Frozen pond | Ice and apples | gap@250 hops3 ledge");
  EXPECT_EQ(plan.episode, 901);
  EXPECT_EQ(plan.level, 12);
  EXPECT_DOUBLE_EQ(plan.difficulty, 0.7);
  EXPECT_DOUBLE_EQ(plan.length, 4000);
  EXPECT_EQ(plan.seed, 33u);
  EXPECT_EQ(plan.title, "Frozen pond");
  EXPECT_EQ(plan.teaches, "Ice and apples");
  ASSERT_EQ(plan.pieces.size(), 3u);
  EXPECT_EQ(plan.pieces[0].kind, Piece::Gap);
  EXPECT_DOUBLE_EQ(plan.pieces[0].size, 250);
  EXPECT_EQ(plan.pieces[1].count, 3);
  EXPECT_EQ(parsePlanLine("cheat 0 2000 1 Free | A walk | run").level, 0);
  for (const char* bad : {"1-2 0.5 3000 7 Title | no pieces bar", "1-2 half 3000 7 T | a | gap",
                          "1-x 0.5 3000 7 T | a | gap", "1-2 0.5 3000 7 T | a | tunnel",
                          "1-2 0.5 3000 7 T | a | ledge@"})
    EXPECT_THROW(parsePlanLine(bad), std::exception) << bad;
}

TEST(LevelGeneratorTest, EveryPieceLaysWhatItNeedsAndTheRouteThatPlaysIt) {
  struct Case {
    const char* piece;
    const char* kind;  // an entry the piece must add
    size_t presses;
  } cases[] = {
      {"gap", "spikes", 1},          {"up", "ground", 1},     {"down", "ground", 0},
      {"ledge", "ground", 2},        {"ladder", "ladder", 1}, {"hurdle", "wall", 1},
      {"spikes", "spikes", 1},       {"hops2", "spikes", 3},  {"turnback", "turn", 1},
      {"applepit", "apple", 1},      {"door", "door", 1},     {"holddoor", "holdswitch", 1},
      {"plate", "pressureplate", 1}, {"bridge", "ghost", 1},  {"hammer", "hammer", 1},
      {"fragile", "fragile", 0},     {"portal", "portal", 0}, {"conveyor", "conveyor", 1},
      {"bumper", "bumper", 1},       {"hole", "hole", 1},     {"boot", "boot", 1},
      {"stepstone", "mover", 2},     {"stone", "stone", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    LevelSource src = draft(c.piece);
    EXPECT_FALSE(src.ofKind(c.kind).empty());
    EXPECT_EQ(src.route.size(), c.presses);
    EXPECT_EQ(src.ofKind("star").size(), 3u);
    EXPECT_EQ(src.ofKind("spawn").size(), 1u);
    EXPECT_EQ(src.ofKind("goal").size(), 1u);
  }
  // The hang after a ledge's jump is pressed for by state.
  LevelSource ledge = draft("ledge");
  EXPECT_EQ(ledge.route[1].trigger, RouteStep::InState);
  EXPECT_EQ(ledge.route[1].state, "hang");
  // Coming back along a switchback, the ladder is taken walking left only.
  EXPECT_EQ(draft("turnback").route[0].facing, -1);
  // A sender names the door it opens.
  LevelSource door = draft("door");
  EXPECT_EQ(door.ofKind("switch")[0]->text("responder"), door.ofKind("door")[0]->text("id"));
}

TEST(LevelGeneratorTest, TheSameSeedGivesTheSameDraftAndHarderMeansWider) {
  LevelPlan plan = parsePlanLine("1-9 0.5 5000 12 T | a | gap ledge hops3 ladder");
  EXPECT_EQ(generateLevelText(plan), generateLevelText(plan));
  auto gapWidth = [](double difficulty) {
    LevelSource src = draft("gap", difficulty);
    const Entry& s = *src.ofKind("spikes")[0];
    return s.number("to") - s.number("from");
  };
  EXPECT_LT(gapWidth(0), gapWidth(1));
  // A longer plan lays longer runs between the same pieces.
  auto goalX = [](const char* length) {
    LevelPlan p = parsePlanLine(std::string("1-9 0.5 ") + length + " 12 T | a | gap gap");
    LevelSource src = parseLevelSource(generateLevelText(p), "1-9.yaml");
    return src.ofKind("goal")[0]->number("x");
  };
  EXPECT_LT(goalX("2000"), goalX("6000"));
}

}  // namespace
}  // namespace quop::levels
