// libFuzzer target of the save file: any bytes as "savedata.dat" on a touch device, a desktop
// or the distributor edition's desktop (the input picks one); then every operation over the
// record the restore made, their saves held into one (so that an input costs a few saves,
// not hundreds), and a restart whose restore must read that save back. Each input with its
// image header made to fit: a broken header only ever gets the file kept aside, and the
// header checks are the level target's. The same bytes as a cloud copy: cloud_copy_fuzz.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/constants.h"
#include "engine/scene/director.h"
#include "persist/achievements.h"
#include "persist/cloud_merge.h"
#include "persist/economy.h"
#include "persist/generic_item.h"
#include "persist/profiles.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "tests/fuzz/image_forms.h"
#include "tests/fuzz/save_fuzz_world.h"

namespace {

using namespace quop;
using namespace quop::savefuzz;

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
  const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const Kind& kind = kindFor(text);
  clearDocuments();
  writeDocument(SAVE_FILE_NAME, text);
  start(kind);
  restoreSaveData();
  // A file kept aside leaves the same empty record whatever it held: using that record
  // again tells nothing new (but once, for the empty file).
  if (anyKeptAside(/*remove=*/text.empty()) && !text.empty()) return finish();
  {
    SaveHold oneSave;
    useTheRecord();
    persistSaveData(false);
  }
  // Whatever the file held, what the game saved reads back at the next start.
  start(kind);
  restoreSaveData();
  if (anyKeptAside()) std::abort();
  finish();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startSaveFuzzing("quop-save-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  forSealedImageForm(data, size, playWith);
  return 0;
}
