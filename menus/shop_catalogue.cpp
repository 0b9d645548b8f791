/*
 * Builds the rows of the shop's two tabs and serves them by list or by number. The first reader
 * triggers buildShopCatalogue() through the built flag, and later readers share the same row
 * objects. Another build replaces those objects, so a row pointer kept from before it matches no
 * cell filled from the new lists.
 */
#include "menus/shop_catalogue.h"

#include "core/constants.h"
#include "core/display.h"
#include "core/module_state.h"
#include "engine/services/device.h"
#include "persist/editions.h"

namespace quop {
namespace {

ShopCatalogue& catalogueState() { return resettableState<ShopCatalogue>("menus.shopCatalogue"); }

// The id indexes SUITDATA() directly, so it must be one of its entries.
GenericItemPtr costume(int id, double price) {
  return GenericItem::create(ITEM_SUIT, id, TYPE_EQUIPMENT, SUITDATA()[id].description, price);
}

GenericItemPtr keyRow(bool zh) {
  return GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE,
                             zh ? KEY_DESCRIPTION_ZH : KEY_DESCRIPTION, 500);
}

std::vector<GenericItemPtr> standardShopTab(bool zh) {
  // The order is the cell order, not that of the ids. The Chinese list comes to nine rows, which
  // fills the grid; the English one has eight.
  std::vector<GenericItemPtr> rows = {costume(0, 0), costume(2, 20), costume(1, 1500),
                                      costume(3, 3000), costume(7, 6000)};
  if (zh) rows.push_back(costume(6, 6000));  // the English list has no costume 6
  rows.push_back(costume(5, 12000));
  rows.push_back(costume(4, 0));
  rows.push_back(keyRow(zh));
  return rows;
}

std::vector<GenericItemPtr> desktopShopTab() {
  // Prices depend on the edition: costume 4 costs 6000 here and 0 in the standard list, costume 7
  // the reverse.
  return {costume(0, 0),    costume(2, 20),    costume(1, 1500), costume(3, 3000),
          costume(4, 6000), costume(5, 12000), costume(7, 0),    costume(6, 0)};
}

std::vector<GenericItemPtr> coinsTab(bool zh) {
  if (isStandardEdition())
    return {GenericItem::create(ITEM_MUSIC, 1, TYPE_OTHER,
                                zh ? MUSIC_DESCRIPTION_ZH : MUSIC_DESCRIPTION, 0)};
  return {GenericItem::create(ITEM_BOMB, 1, TYPE_PERMANENT,
                              zh ? BOMB_DESCRIPTION_ZH : BOMB_DESCRIPTION, 5000),
          keyRow(zh)};
}

}  // namespace

bool shopUsesChinese() {
  // The distributor edition and Android get the English rows whatever the current language is.
  if (persistSwitches().distributorEdition || device().isAndroid()) return false;
  return isChineseLanguage(displayConstants().CURRENT_LANGUAGE);
}

void buildShopCatalogue() {
  ShopCatalogue& c = catalogueState();
  const bool zh = shopUsesChinese();
  c.shopItemList = isStandardEdition() ? standardShopTab(zh) : desktopShopTab();
  c.coinItemList = coinsTab(zh);
  c.built = true;
}

const ShopCatalogue& shopCatalogue() {
  if (!catalogueState().built) buildShopCatalogue();
  return catalogueState();
}
const std::vector<GenericItemPtr>& shopItemList() { return shopCatalogue().shopItemList; }
const std::vector<GenericItemPtr>& coinItemList() { return shopCatalogue().coinItemList; }

GenericItemPtr getShopItem(int index) {
  const auto& rows = shopItemList();
  // With eight rows, 1 to 8 return a row, while 0 and 9 return null.
  if (index < 1 || index > static_cast<int>(rows.size())) return nullptr;
  return rows[index - 1];
}

std::string BRK_OST_URL() { return device().query("BRK_OST_URL").value_or(""); }
std::string INGAMEOSTIDENTIFIER() { return device().query("INGAMEOSTIDENTIFIER").value_or(""); }

ShopOverrides& shopOverrides() { return resettableState<ShopOverrides>("menus.shopOverrides"); }

}  // namespace quop
