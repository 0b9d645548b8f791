// Window test program: writes the save record a player would have after the first intro,
// with some coins and keys, into a documents folder, so that a window test can start the game
// on it. Usage: select_save DOCUMENTS COINS KEYS
#include <cstdio>
#include <cstdlib>

#include "core/constants.h"
#include "engine/services/device.h"
#include "persist/economy.h"
#include "persist/generic_item.h"
#include "persist/progress.h"
#include "persist/save_data.h"

using namespace quop;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: select_save DOCUMENTS COINS KEYS\n");
    return 2;
  }
  device().set("headless", "1");
  device().set("documents", argv[1]);
  restoreSaveData();
  unlockEpisode(1);
  unlockEpisode(2);
  markEpisodeCutscenePlayed(1, true);
  updateCoinCount(std::atoi(argv[2]));
  for (int i = 0; i < std::atoi(argv[3]); ++i)
    obtainItemWithoutMoney(GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE));
  return persistSaveData(false) ? 0 : 1;
}
