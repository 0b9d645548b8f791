/*
 * Answers lookups about worlds and levels from fixed tables, and works out positions for the cards
 * and tiles. World facts come from short arrays searched in order, with nothing returned for an
 * unlisted key. The layouts start from one 4:3 set in design pixels; the wider and phone sets are
 * copies of it with rescaled fractions, built on first use and then shared by reference. Only the
 * tile kind depends on the save record, and only the overloads without a language or display
 * argument read the display constants.
 */
#include "menus/selection_tables.h"

#include "core/constants.h"
#include "core/display.h"
#include "persist/progress.h"

namespace quop {
namespace {

struct ChestCostume {
  int world, level, costume;
};
// World 3 keeps its chest on level 21, the others on level 24.
constexpr ChestCostume kChests[] = {{1, 24, 1}, {2, 24, 3}, {3, 21, 4}, {4, 24, 5}};

struct Thumb {
  int world;
  EpisodeThumb english, chinese;
};
// Christmas shares the picture of world 1; the two languages differ in the name alone.
const Thumb kThumbs[] = {
    {1, {"UI/stage/world_1.yaml", "MOSSVALE"}, {"UI/stage/world_1.yaml", "苔谷镇"}},
    {2, {"UI/stage/world_2.yaml", "LAPUTA"}, {"UI/stage/world_2.yaml", "天空城"}},
    {3, {"UI/stage/world_3.yaml", "TRIBAL LAND"}, {"UI/stage/world_3.yaml", "部落地"}},
    {4, {"UI/stage/world_4.yaml", "BLACK FOREST"}, {"UI/stage/world_4.yaml", "黑森林"}},
    {CHRISTMAS_EPISODE_INDEX,
     {"UI/stage/world_1.yaml", "CHRISTMAS"},
     {"UI/stage/world_1.yaml", "圣诞节"}},
};

// Design pixels of a 1024 x 768 screen as fractions of it.
constexpr Vec2 px(double x, double y) { return {x / 1024, y / 768}; }

// The 4:3 set; the others are made from it. Cards are 388 x 412 (the panel 32 below the
// top), tiles 168 x 84, both
// placed by their top-left corner; pictures are centred on their point.
SelectionLayout normalSet() {
  SelectionLayout l{};
  l.cardLabel = px(194, 50);
  // 194 is half the card width of 388, so the picture is centred across the card.
  l.cardPic = px(194, 190);
  l.cardReviewer = px(244, 104);
  l.cardStats = px(194, 314);
  l.lockedLabel = px(194, 50);
  l.lockedPic = px(194, 190);
  l.lockedPrice = px(226, 314);
  l.christmasStats = px(150, 104);
  l.christmasLock = px(150, 72);
  l.levelNumber = px(44, 26);
  l.starX[0] = 90.0 / 1024;
  l.starX[1] = 110.0 / 1024;
  l.starX[2] = 130.0 / 1024;
  l.starY = 41.0 / 768;
  l.itemX = 130.0 / 1024;
  l.itemY = 8.0 / 768;
  l.itemStep = 35.0 / 1024;
  l.keyText1 = px(62, 20);
  l.keyText2 = px(146, 20);
  return l;
}

// A wider design screen: the same design pixels are a smaller fraction of its width.
SelectionLayout widerSet(double width, double itemX) {
  SelectionLayout l = normalSet();
  // Keeps the pixel distance on the wider screen: for 1229, k is about 0.833, and 194/1024 becomes
  // 194/1229. Heights stay as they are because the design height is still 768.
  const double k = 1024.0 / width;
  for (Vec2* v : {&l.cardLabel, &l.cardPic, &l.cardReviewer, &l.cardStats, &l.lockedLabel,
                  &l.lockedPic, &l.lockedPrice, &l.christmasStats, &l.christmasLock, &l.levelNumber,
                  &l.keyText1, &l.keyText2})
    v->x *= k;
  // The pointer difference is the slot index 0, 1 or 2. The stars stand 18 pixels apart here
  // instead of 20, at 90, 108 and 126.
  for (double& x : l.starX) x = 90.0 / 1024 * k + (&x - l.starX) * 18.0 / 1024 * k;
  // Already a finished fraction for this width, so it must not be multiplied by k.
  l.itemX = itemX;
  l.itemStep *= k;
  return l;
}

// The phones: vertical places on a 720-high design screen.
SelectionLayout phoneSet() {
  SelectionLayout l = normalSet();
  for (Vec2* v : {&l.cardLabel, &l.cardPic, &l.cardStats, &l.lockedLabel, &l.lockedPic,
                  &l.lockedPrice, &l.christmasStats, &l.christmasLock, &l.levelNumber})
    v->y *= 768.0 / 720;
  // Written out directly because the loop above handles only Vec2 members; the effect is the same
  // change from 768 to 720.
  l.starY = 41.0 / 720;
  l.itemY = 8.0 / 720;
  return l;
}

}  // namespace

std::optional<int> level2ItemId(int world, int level) {
  for (const auto& c : kChests)
    if (c.world == world && c.level == level) return c.costume;
  return std::nullopt;
}

std::optional<EpisodeThumb> episodeThumb(int world, bool chinese) {
  for (const auto& t : kThumbs)
    if (t.world == world) return chinese ? t.chinese : t.english;
  return std::nullopt;
}

bool chineseText() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }

std::optional<EpisodeThumb> episodeThumb(int world) { return episodeThumb(world, chineseText()); }

const char* nameFont(bool chinese) { return chinese ? "chinese_heiti.yaml" : "showcard_30.yaml"; }

int firstCoinLockedLevel(int world) { return world == 1 ? 16 : world == 2 ? 11 : 21; }

// The order of the tests matters: the coin-locked list is asked before the split at level 20, so a
// listed level never becomes an extra tile. With allClear the lock queries are skipped, so asking
// for a tile then creates no extra-level record.
TileKind levelTileKind(int world, int level, bool allClear) {
  if (level < firstCoinLockedLevel(world)) return TileKind::OpenNormal;
  if (isLevelInNormalLockedList(world, level))
    return !allClear && isLevelLocked(world, level) ? TileKind::CoinLocked : TileKind::OpenNormal;
  if (level <= 20) return TileKind::OpenNormal;
  return !allClear && isExtraLevelLocked(world, level) ? TileKind::KeyLocked : TileKind::OpenExtra;
}

const char* tileDescFile(TileKind kind) {
  switch (kind) {
    case TileKind::OpenNormal:
      return "UI/stage/stage_level_1.yaml";
    case TileKind::CoinLocked:
      return "UI/stage/stage_level_locked.yaml";
    case TileKind::KeyLocked:
      return "UI/stage/stage_secretlevel_locked.yaml";
    case TileKind::OpenExtra:
      return "UI/stage/stage_secretlevel.yaml";
  }
  // Reached only by a value outside the four kinds.
  return "UI/stage/stage_level_1.yaml";
}

// Five tiles to a row, 182 pixels apart across and 90 down. Level 7 is row 1, column 1, so x is
// 256/1024 and y is 230/768.
Vec2 levelSlot(int level, bool locked) {
  const int i = level - 1;
  const int row = i / 5, col = i % 5;
  double x = 74.0 / 1024 + col * 182.0 / 1024;
  double y = 140.0 / 768 + (row < 4 ? row : 3) * 90.0 / 768;
  // The extra levels from 21 on stand apart: their row is 128 below the fourth instead of 90, so
  // level 21 has y = (140 + 270 + 128)/768.
  if (row >= 4) y += 128.0 / 768;
  if (locked && level <= 20) x -= 3.0 / 1366;
  return {x, y};
}

const SelectionLayout& selectionLayout(int displayRes) {
  static const SelectionLayout normal = normalSet();
  static const SelectionLayout phone = phoneSet();
  // The widths are 768 times the aspect ratio, rounded: 1228.8 for 16:10 and 1365.3 for 16:9.
  static const SelectionLayout wide16x10 = widerSet(1229, 125.0 / 1024);
  static const SelectionLayout wide16x9 = widerSet(1365, 110.0 / 1024);
  switch (displayRes) {
    case RES_IPHONE_960:
    case RES_IPHONE_480:
      return phone;
    case RES_16_10_768_1536:
      return wide16x10;
    case RES_16_9_768_1536:
      return wide16x9;
    // Any other display class gets the 4:3 set.
    default:
      return normal;
  }
}

const SelectionLayout& selectionLayout() { return selectionLayout(displayConstants().DISPLAY_RES); }

}  // namespace quop
