/*
 * Pins the ids and texts that the achievement lookups return for worlds, devices and languages.
 * Each test runs a table of inputs against literal expected values, then tries inputs that must
 * give an empty result. The leaderboard ids and the one-argument text lookup also depend on device
 * or display state, not only on their arguments.
 */
#include "persist/achievement_ids.h"

#include "core/constants.h"
#include "core/display.h"
#include "engine/device.h"
#include "tests/persist/persist_fixture.h"

namespace quop {
namespace {

class AchievementIdsTest : public PersistTest {};

TEST_F(AchievementIdsTest, LeaderboardsPerWorldAndDevice) {
  struct Case {
    const char* touch;
    const char* prefix;
  };
  // The id is the prefix with the world number appended as text, not added: world 3 gives "10003"
  // with touch and "20003" without.
  for (const Case& c : {Case{"1", "1000"}, Case{"0", "2000"}}) {
    device().set("touch", c.touch);
    for (int world = 1; world <= EPISODE_COUNT; ++world)
      EXPECT_EQ(scoreLeaderboardId(world), std::string(c.prefix) + std::to_string(world));
  }
  EXPECT_FALSE(scoreLeaderboardId(CHRISTMAS_EPISODE_INDEX));
  EXPECT_FALSE(scoreLeaderboardId(0));
  EXPECT_FALSE(scoreLeaderboardId(5));
}

TEST_F(AchievementIdsTest, EpisodeAchievements) {
  struct Case {
    int episode;
    const char *pass, *perfect, *extra;
  };
  // The Christmas row runs the other way round, with pass at 9002 and perfect at 9001, and its
  // nullptr means there is no extra-level achievement.
  const Case cases[] = {{1, "achv_1001", "achv_1002", "achv_1003"},
                        {2, "achv_2001", "achv_2002", "achv_2003"},
                        {3, "achv_3001", "achv_3002", "achv_3003"},
                        {4, "achv_4001", "achv_4002", "achv_4003"},
                        {CHRISTMAS_EPISODE_INDEX, "achv_9002", "achv_9001", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.episode);
    EXPECT_EQ(passEpisodeAchievements(c.episode), c.pass);
    EXPECT_EQ(perfectEpisodeAchievements(c.episode), c.perfect);
    if (c.extra)
      EXPECT_EQ(perfectEpisodeExtraLevelAchievements(c.episode), c.extra);
    else
      EXPECT_FALSE(perfectEpisodeExtraLevelAchievements(c.episode));
  }
  EXPECT_FALSE(passEpisodeAchievements(5));
}

TEST_F(AchievementIdsTest, TitlesInEnglishAndChinese) {
  struct Case {
    const char* id;
    const char* english;
    const char* chinese;
  };
  const Case cases[] = {{"achv_3002", "Indiana Who?", "印第安纳某斯"},
                        {"coin_1001", "Deposit", "存款"},
                        {"achv_9001", "Gentle Grandpa", "温柔的老爷爷"},
                        {"ingame_1002", "T-800", "T-800"},
                        {"ingame_1013", "What Time Is It Now?", "现在几点了？"},
                        {"ingame_1016", "Dazer", "眩晕"},
                        {"misc_1001", "I Love Tarnwick", "我爱苇湾"},
                        {"social_1002", "Broadcaster", "小喇叭"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(achievementText(c.id, "en"), c.english);
    // An unsupported language falls back to English, while both Chinese scripts share one text.
    EXPECT_EQ(achievementText(c.id, "fr"), c.english);
    EXPECT_EQ(achievementText(c.id, "zh-Hans"), c.chinese);
    EXPECT_EQ(achievementText(c.id, "zh-Hant"), c.chinese);
  }
  // Adding or removing a text means changing this total too.
  EXPECT_EQ(achievementTextCount(), 45u);
  EXPECT_FALSE(achievementText("ingame_1015", "en")) << "the ingame family has no 1015";
  EXPECT_FALSE(achievementText("mac_achv_3002", "en")) << "looked up without the prefix";
  EXPECT_EQ(achievementText("achv_1001"), "First Step") << "the language of the display";
}

}  // namespace
}  // namespace quop
