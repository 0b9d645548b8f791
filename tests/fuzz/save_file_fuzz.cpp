// libFuzzer target of the save file: any bytes as "savedata.dat" on a touch device, a desktop
// and the distributor edition's desktop; then every operation over the record the restore
// made, a save, and a restart whose restore must read that save back. The same bytes also
// come as a cloud copy to merge. Each input in both forms of image_forms.h.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/constants.h"
#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/scene/director.h"
#include "engine/services/device.h"
#include "persist/achievements.h"
#include "persist/cloud_merge.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/generic_item.h"
#include "persist/pluto_persist.h"
#include "persist/profiles.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "tests/fuzz/fuzz_allegro.h"
#include "tests/fuzz/image_forms.h"

namespace {

namespace fs = std::filesystem;
using namespace quop;

fs::path documents;

struct Kind {
  const char* touch;
  bool distributor;
};
constexpr Kind kKinds[] = {{"1", false}, {"0", false}, {"0", true}};

void start(const Kind& kind) {
  resetEngine();
  device().set("headless", "1");
  device().set("documents", documents.string());
  device().set("touch", kind.touch);
  persistSwitches().distributorEdition = kind.distributor;
  setupPersist();
}

void clearDocuments() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(documents, ec)) fs::remove_all(e.path(), ec);
}

bool anyKeptAside() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(documents, ec))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  return false;
}

// What the rest of the game asks of the record, and changes in it.
void useTheRecord() {
  for (int episode : {1, 2, 3, 4, CHRISTMAS_EPISODE_INDEX, 0}) {
    isEpisodeUnlocked(episode);
    isEpisodeCutscenePlayed(episode);
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
      isLevelLocked(episode, level);
      if (level > 20) isExtraLevelLocked(episode, level);
      isLevelPlayed(episode, level);
      getCollectableCount(episode, level);
      getHighScore(episode, level);
      canSpecialItemAppear(episode, level, ITEM_SUIT, 3);
    }
    getEpisodeTotalScore(episode);
    checkForEpisodeAchievements(episode);
    postEpisodeScore(episode);
  }
  getTotalScore();
  getEpisodeIndexNeedUnlock();
  unlockLevel(1, 17);
  unlockExtraLevel(1, 21);
  updateHighScoreAndStarCountAndTime(1, 2, 2, 1200, 35.5);
  updateSpecialItemIngame(1, 3, GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE, "", 0));
  updateSpecialItemIngame(1, 4, GenericItem::create(ITEM_SUIT, 1, TYPE_EQUIPMENT, "", 0));
  updateCoinCount(25);
  getCoinCount();
  obtainItem(GenericItem::create(ITEM_BOMB, 1, TYPE_PERMANENT, "", 10));
  hasBombItem();
  getKeyCount();
  useItem(*GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE));
  useItem(*GenericItem::create(ITEM_SUIT, 1, TYPE_EQUIPMENT));
  getCurrentCostumeFolder();
  getBombCooldownPercentage();
  for (int card = 0; card <= TUTORIAL_COUNT + 1; ++card) isTutorialPlayed(card);
  isActionButtonTutorialCompleted();
  hintCostumeAvailable();
  getHintCostumeAvailableCount();
  getHintHalloweenCostumeAvailableCount();
  isFirstTimeEnterExploreMode();
  updatePassedTime(12.5);
  deadMan();
  deadFromHammer();
  isBGMEnabled();
  isSFXEnabled();
  isMissingGameCenter();
  getCurrentProfileName();
  getAllProfileNames();
  if (persistSwitches().distributorEdition) {
    addProfile("fuzz");
    renameProfile("fuzz", "fuzzed");
    replaceCurrentProfile("fuzzed");
  }
  flushRetainedGameCenterData();
  exportICloudSaveData();
  director().step();  // the game service calls back the reports it failed
}

void playWith(std::span<const uint8_t> bytes) {
  std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const Kind& kind : kKinds) {
    clearDocuments();
    { std::ofstream(documents / SAVE_FILE_NAME, std::ios::binary) << text; }
    start(kind);
    restoreSaveData();
    useTheRecord();
    // Whatever the file held, what the game saved reads back at the next start.
    clearDocuments();
    persistSaveData(false);
    start(kind);
    restoreSaveData();
    if (anyKeptAside()) std::abort();
    // And as a cloud copy, after the restore and before it.
    mergeICloudSaveData(Value(text), Value(static_cast<double>(text.size())));
    start(kind);
    mergeICloudSaveData(Value(text), Value(static_cast<double>(text.size())));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startFuzzAllegro();
  // Every input saves several times: a memory file system keeps that fast.
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  documents = base / ("quop-save-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(documents);
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(documents, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  forEachImageForm(data, size, playWith);
  return 0;
}
