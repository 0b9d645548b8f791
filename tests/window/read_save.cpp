// Window test program: prints what the save record in a documents folder holds of a player's
// road, one fact a line, for a window test to compare with what it played:
//   coins N / costume N / owns costume N (each costume bought) / level E-L stars S score H
//   (each level of episode 1 played). Usage: read_save DOCUMENTS
#include <cstdio>

#include "core/constants.h"
#include "engine/engine.h"
#include "engine/services/device.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "persist/save_data.h"

using namespace quop;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_save DOCUMENTS\n");
    return 2;
  }
  device().set("headless", "1");
  device().set("documents", argv[1]);
  restoreSaveData();
  std::printf("coins %lld\n", static_cast<long long>(getCoinCount()));
  std::printf("costume %d\n", getCurrentCostume());
  for (int id = 1; id < 8; ++id)
    if (hasItemById(ITEM_SUIT, id)) std::printf("owns costume %d\n", id);
  for (int level = 1; level <= 25; ++level)
    if (isLevelPlayed(1, level))
      std::printf("level 1-%d stars %d score %lld\n", level, getCollectableCount(1, level),
                  static_cast<long long>(getHighScore(1, level)));
  resetEngine();
  return 0;
}
