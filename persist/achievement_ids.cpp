/*
 * Turns episode and world numbers into the identifiers sent to the game service, and achievement
 * identifiers into titles. Two constant tables hold the data: the three episode lookups share one
 * linear search over the episode table, and the title lookup scans the other. An absent entry
 * comes back as an empty optional, so callers must test before use. Nothing is stored or changed,
 * so the calls can come in any order.
 */
#include "persist/achievement_ids.h"

#include <array>

#include "core/constants.h"
#include "core/display.h"
#include "engine/services/device.h"

namespace quop {
namespace {

// The id is held without the desktop prefix, so a prefixed one such as mac_achv_1001 finds no
// title.
struct Title {
  const char* id;
  const char* english;
  const char* chinese;
};

constexpr Title kTitles[] = {
    {"achv_1001", "First Step", "第一步"},
    {"achv_1002", "Community Guardian", "社区守护者"},
    {"achv_1003", "Part-time Explorer", "兼职探险家"},
    {"achv_2001", "Tourist Of Flying Castle", "天空城游客"},
    {"achv_2002", "Ruler Of The Sky", "天空统治者"},
    {"achv_2003", "Air Rex", "空中霸王"},
    {"achv_3001", "Wild Safari", "野外游猎"},
    {"achv_3002", "Indiana Who?", "印第安纳某斯"},
    {"achv_3003", "Lost In Red", "迷失荒野"},
    {"achv_4001", "Little Red Riding Hood", "小红帽与大野狼"},
    {"achv_4002", "Real Grandma", "真外婆"},
    {"achv_4003", "Shadow Master", "影之宗师"},
    {"achv_9002", "Herald From Santa", "神圣使者"},
    {"achv_9001", "Gentle Grandpa", "温柔的老爷爷"},
    {"item_1001", "I'm Rich", "我很有钱"},
    {"item_1002", "Demolition Man", "炸弹人"},
    {"item_1003", "Archaeologist", "考古学家"},
    {"item_1004", "No Longer Naked", "不再裸奔"},
    {"item_1005", "Shopaholic", "购物狂"},
    {"ingame_1001", "First Blood", "第一滴血"},
    {"ingame_1002", "T-800", "T-800"},
    {"ingame_1003", "You've Got Red On You", "你身上有点红"},
    {"ingame_1004", "1000 Ways To Die", "1000种死法"},
    {"ingame_1005", "Never Give Up", "永不言败"},
    {"ingame_1006", "Camper", "潜行者"},
    {"ingame_1007", "Rolling Stone", "滚石"},
    {"ingame_1008", "Spring Festival", "弹簧春节"},
    {"ingame_1009", "Sticks At Funeral", "墓碑"},
    {"ingame_1010", "Brisklet", "蹦蹦侠"},
    {"ingame_1011", "The Tourist", "游客"},
    {"ingame_1012", "Time For Bed", "到睡觉时间了"},
    {"ingame_1013", "What Time Is It Now?", "现在几点了？"},
    {"ingame_1014", "Deep Involvement?", "无法自拔"},
    {"ingame_1016", "Dazer", "眩晕"},
    {"score_1001", "Apprentice", "学徒"},
    {"score_1002", "Novice", "初学者"},
    {"score_1003", "Amateur", "业余选手"},
    {"score_1004", "Pro", "职业选手"},
    {"score_1005", "Expert", "专家"},
    {"score_1006", "Wizard", "骨灰级"},
    {"coin_1001", "Deposit", "存款"},
    {"misc_1001", "I Love Tarnwick", "我爱苇湾"},
    {"misc_1002", "Big Fan", "大粉丝"},
    {"social_1001", "Socialized", "社交化"},
    {"social_1002", "Broadcaster", "小喇叭"},
};

// A null extra means that the episode has no such achievement; text() turns it into an empty
// optional.
struct EpisodeIds {
  int episode;
  const char* pass;
  const char* perfect;
  const char* extra;
};

constexpr EpisodeIds kEpisodes[] = {
    {1, "achv_1001", "achv_1002", "achv_1003"},
    {2, "achv_2001", "achv_2002", "achv_2003"},
    {3, "achv_3001", "achv_3002", "achv_3003"},
    {4, "achv_4001", "achv_4002", "achv_4003"},
    // The Christmas episode numbers them the other way round, and has no extra levels.
    {CHRISTMAS_EPISODE_INDEX, "achv_9002", "achv_9001", nullptr},
};

// Gives null for an unlisted episode, 5 for example. Otherwise the pointer leads into the constant
// table and stays valid for the whole run.
const EpisodeIds* episodeIds(int episode) {
  for (const EpisodeIds& e : kEpisodes)
    if (e.episode == episode) return &e;
  return nullptr;
}

// Building a std::string from a null pointer is undefined, so null is caught here first.
std::optional<std::string> text(const char* s) {
  return s ? std::optional<std::string>(s) : std::nullopt;
}

}  // namespace

std::optional<std::string> scoreLeaderboardId(int world) {
  if (world < 1 || world > EPISODE_COUNT) return std::nullopt;
  // Both conditions must hold for the second set: without touch input, world 3 gives 20003, but
  // with PUBLISHER_MASTER set it gives 10003 as on a touch device.
  bool desktopSet = !device().isTouchDevice() && !displayConstants().PUBLISHER_MASTER;
  return std::string(desktopSet ? "2000" : "1000") + std::to_string(world);
}

std::optional<std::string> passEpisodeAchievements(int episode) {
  const EpisodeIds* e = episodeIds(episode);
  return e ? text(e->pass) : std::nullopt;
}

std::optional<std::string> perfectEpisodeAchievements(int episode) {
  const EpisodeIds* e = episodeIds(episode);
  return e ? text(e->perfect) : std::nullopt;
}

std::optional<std::string> perfectEpisodeExtraLevelAchievements(int episode) {
  const EpisodeIds* e = episodeIds(episode);
  return e ? text(e->extra) : std::nullopt;
}

std::optional<std::string> achievementText(std::string_view id, const std::string& language) {
  // The comparison is by content, since id is a string_view, and the scan stops at the first
  // match, so a repeated id would show the earlier title.
  for (const Title& t : kTitles)
    if (id == t.id) return std::string(isChineseLanguage(language) ? t.chinese : t.english);
  return std::nullopt;
}

std::optional<std::string> achievementText(std::string_view id) {
  return achievementText(id, displayConstants().CURRENT_LANGUAGE);
}

size_t achievementTextCount() { return std::size(kTitles); }

}  // namespace quop
