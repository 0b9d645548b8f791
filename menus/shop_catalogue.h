// The shop's fixed rows: the shop tab's costumes (and, in the standard edition, the key), the
// coins tab's soundtrack link or (desktop editions) bomb and key, the soundtrack's preview
// segments and link settings, and the globals through which other screens choose what the
// shop selects when it opens. Built once for the language and edition in force; what the
// player owns lives in the save record, never here.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "persist/generic_item.h"

namespace quop {

inline constexpr int SHOPTABINDEX = 1;
inline constexpr int COINTABINDEX = 2;
// The grid of a tab: 3 x 3 cells, numbered 1 to 9 left to right, top to bottom.
inline constexpr int SHOP_CELL_COUNT = 9;

// A preview segment of the theme song: start and end, in seconds.
struct MusicSegment {
  double start, end;
};
inline constexpr std::array<MusicSegment, 2> musicSegment = {{{8, 27}, {63, 85}}};

// The shop's own texts of the rows that are not costumes.
inline constexpr const char* KEY_DESCRIPTION =
    "A funny looking golden\nkey, can unlock one\nsecret level.";
inline constexpr const char* KEY_DESCRIPTION_ZH = "模样滑稽的金钥匙，可\n以用来解锁隐藏关。";
inline constexpr const char* BOMB_DESCRIPTION =
    "Nuke the level with all 3\nstars. To be eco-friendly,\ndon't use it too often.";
inline constexpr const char* BOMB_DESCRIPTION_ZH =
    "轰炸当前关卡获得全3\n星。为保护环境，请勿\n频繁使用。";
inline constexpr const char* MUSIC_DESCRIPTION =
    "Buy Brisklet OST!\nYou can hear the track\nin Credits for Free!";
inline constexpr const char* MUSIC_DESCRIPTION_ZH =
    "购买蹦蹦侠的原声音\n乐集，别忘了看制作人\n名单也能听到这首歌!";

struct ShopCatalogue {
  // The rows of each tab in cell order; never more than nine. The rows are shared: the
  // screen tells them apart by identity, and a purchase stores a clone.
  std::vector<GenericItemPtr> shopItemList, coinItemList;
  bool built = false;
};
// The catalogue, built on first use (the start-up builds it) for the language and edition
// in force at that moment.
const ShopCatalogue& shopCatalogue();
// Builds it again for the language and edition in force now (the start-up, and tests that
// change them).
void buildShopCatalogue();
const std::vector<GenericItemPtr>& shopItemList();
const std::vector<GenericItemPtr>& coinItemList();
// Row `index` (1-based) of the shop tab; null past its end.
GenericItemPtr getShopItem(int index);
// Whether the catalogue's rows are the Chinese ones for this language and edition.
bool shopUsesChinese();

// The soundtrack link's settings (device settings "BRK_OST_URL" and "INGAMEOSTIDENTIFIER"),
// empty unless set: the album's page in an online shop, and its number in the platform's
// own store.
std::string BRK_OST_URL();
std::string INGAMEOSTIDENTIFIER();

// What other screens set to choose the shop's selection: the costume id the shop tab
// selects; whether the coins tab opens on cell overrideCoinsIndex instead of cell 1.
struct ShopOverrides {
  int overrideShopIndex = 0;
  bool overrideCoinsTab = false;
  int overrideCoinsIndex = 0;
};
ShopOverrides& shopOverrides();

}  // namespace quop
