// The constant tables of world and level selection: the costume each chest holds, the name
// and thumbnail of each world, the carousel's and the grid's layout, the kind of each level
// tile for a save record, and where the parts of the cards and tiles stand per display class.
#pragma once

#include <optional>
#include <string>

#include "engine/base/geometry.h"

namespace quop {

// The carousel, in fractions of the design screen.
inline constexpr int episodeCount = 4;  // cards on the carousel; Christmas stands apart
inline constexpr double episodeButtonSpace = 488.0 / 1024;
inline constexpr double episodeButtonCenterX = 318.0 / 1024;
inline constexpr double episodeBoundaryRight = 0;
inline constexpr double cursorOffsetX = 0, cursorOffsetY = 32.0 / 768;
inline constexpr int levelButtonMaxCount = 25;
// The carousel's lowest x (in screen widths) for that many cards.
constexpr double episodeBoundaryLeftFor(int cards) {
  return -episodeButtonSpace * cards + episodeButtonCenterX;
}
// Stars on the star bar: three per level of the four worlds.
inline constexpr int totalCarouselStars = levelButtonMaxCount * episodeCount * 3;

// The costume id in the chest of (world, level), or nothing.
std::optional<int> level2ItemId(int world, int level);

struct EpisodeThumb {
  const char* thumbnail;
  const char* name;
};
// Thumbnail and name of a world (1 to 4 and 901), Chinese or English; nothing for any other.
std::optional<EpisodeThumb> episodeThumb(int world, bool chinese);
// The same in the language chosen at start-up.
std::optional<EpisodeThumb> episodeThumb(int world);
// The fonts of world names and of counts.
const char* nameFont(bool chinese);
inline constexpr const char* FONT_SMALL = "font_small.yaml";
bool chineseText();

// The four kinds of a level tile.
enum class TileKind { OpenNormal, CoinLocked, KeyLocked, OpenExtra };
// The kind of tile (world, level) gets from the save record; with `allClear` none is locked.
// Asking about an extra level without a record gives it a locked one.
TileKind levelTileKind(int world, int level, bool allClear);
const char* tileDescFile(TileKind kind);
inline bool tileLocked(TileKind k) { return k == TileKind::CoinLocked || k == TileKind::KeyLocked; }
// The first coin-locked level of a world: 16, 11, else 21.
int firstCoinLockedLevel(int world);
// Where tile `level` stands, in fractions of the design screen (a locked normal tile
// 3/1366 further left).
Vec2 levelSlot(int level, bool locked);

// Where the parts of the cards and tiles stand on them, in fractions of the design screen
// (turned into units by UDIM), for one display class.
struct SelectionLayout {
  Vec2 cardLabel, cardPic, cardReviewer, cardStats;  // an open world card
  Vec2 lockedLabel, lockedPic, lockedPrice;          // a locked world card
  Vec2 christmasStats, christmasLock;                // the Christmas button
  Vec2 levelNumber;                                  // a tile's number (its centre, top)
  double starX[3], starY;                            // a tile's three star slots
  double itemX, itemY, itemStep;                     // a tile's item icons, right to left
  Vec2 keyText1, keyText2;                           // on the key counter
};
const SelectionLayout& selectionLayout(int displayRes);
const SelectionLayout& selectionLayout();

}  // namespace quop
