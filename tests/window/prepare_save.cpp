// Writes a save record for a window test: `prepare_save DOCUMENTS COINS` gives the save in
// that documents folder (made fresh when there is none) a balance of COINS.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/services/device.h"
#include "persist/economy.h"
#include "persist/save_data.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: prepare_save DOCUMENTS COINS\n");
    return 2;
  }
  quop::device().set("headless", "1");
  quop::device().set("documents", argv[1]);
  quop::restoreSaveData();
  quop::updateCoinCount(std::atoll(argv[2]) - quop::getCoinCount());
  const bool saved = quop::persistSaveData(false);
  std::printf("coins %lld %s\n", static_cast<long long>(quop::getCoinCount()),
              saved ? "saved" : "NOT SAVED");
  quop::resetEngine();
  return saved ? 0 : 1;
}
