#include "persist/cloud_merge.h"

#include <algorithm>

#include "core/constants.h"
#include "engine/base/log.h"
#include "persist/generic_item.h"
#include "persist/persist_values.h"
#include "persist/pluto_persist.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "persist/save_record_access.h"

namespace quop {
namespace {

// Either side true makes the local flag true.
void mergeFlag(Table& local, const Table& cloud, std::string_view key) {
  if (cloud.getBool(key, false)) local.set(Value(key), true);
}

// A cloud level entry read as a level record: a bare star count is that many stars of a
// locked level with no score and no time.
TablePtr cloudLevel(const TablePtr& cloudEpisode, int level) {
  LevelEntry entry = levelEntry(cloudEpisode, level);
  if (entry.kind == LevelEntry::Record) return entry.record;
  if (entry.kind != LevelEntry::Bare) return nullptr;
  auto record = Table::make();
  record->set("count", entry.stars);
  return record;
}

void mergeLevel(int episode, int level, const Table& cloud) {
  TablePtr local = ensureLevelRecord(episode, level);
  auto larger = [&](std::string_view key) {
    if (!local->has(key) && !cloud.has(key)) return;
    local->set(Value(key), std::max(wholeField(*local, key), wholeField(cloud, key)));
  };
  larger("count");
  larger("highScore");
  if (local->has("clearTime") || cloud.has("clearTime"))
    local->set("clearTime", std::min(realField(*local, "clearTime", MAX_CLEAR_TIME),
                                     realField(cloud, "clearTime", MAX_CLEAR_TIME)));
  Value locked = cloud.get("isLocked");
  if (locked.isBool() && !locked.asBool()) local->set("isLocked", false);
}

void mergeEpisode(int episode, const TablePtr& cloud) {
  TablePtr local = episodeRecord(episode, true);
  mergeFlag(*local, *cloud, "unlocked");
  mergeFlag(*local, *cloud, "cutscenePlayed");
  for (int level = 1; level <= LEVEL_COUNT; ++level)
    if (TablePtr c = cloudLevel(cloud, level)) mergeLevel(episode, level, *c);
}

// Costumes owned only in the cloud copy join the inventory; nothing else does.
void mergeSuits(const TablePtr& cloudItems) {
  TablePtr local = itemList(true);
  for (const Value& v : cloudItems->listValues()) {
    auto item = v.asInstanceOf<GenericItem>();
    if (!item || item->getCategory() != ITEM_SUIT) continue;
    if (!findInventoryItem([&item](const GenericItem& mine) { return mine.equalTo(*item); }))
      local->push(item);
  }
}

void merge(const Table& cloud) {
  Table& local = *SaveData();
  mergeFlag(local, cloud, "actionButtonTutorialCompleted");
  if (!local.has("hintCostumeAvailable") && cloud.get("hintCostumeAvailable").isNumber())
    local.set("hintCostumeAvailable", wholeField(cloud, "hintCostumeAvailable"));
  if (TablePtr seen = cloud.getTable("tutorialPlayed"))
    for (int card = 1; card <= TUTORIAL_COUNT; ++card)
      if (seen->get(card).asBool(false)) local.ensureTable("tutorialPlayed")->set(card, true);
  for (int episode = 1; episode <= EPISODE_COUNT; ++episode)
    if (TablePtr e = cloud.get(episode).asTable()) mergeEpisode(episode, e);
  if (TablePtr items = cloud.getTable("itemList")) mergeSuits(items);
}

}  // namespace

Value exportICloudSaveData() {
  auto image = PlutoPersist::saveToBuffer({}, SaveData());
  if (!image) return Value();
  return std::string(image->begin(), image->end());
}

void mergeICloudSaveData(const Value& buf, const Value& bufLength) {
  // The cloud copy never stands in for a record that was not loaded yet.
  if (!initialRestoreDone()) restoreSaveData();
  const std::string& bytes = buf.asText();
  size_t length = static_cast<size_t>(wholeOr(bufLength, 0, 0, static_cast<int64_t>(bytes.size())));
  LoadedImage copy = PlutoPersist::loadRecordFromBuffer(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), length));
  if (!copy || !copy.root.isTable()) {
    logWarning("Cloud: the cloud copy is no save record; nothing is merged");
    return;
  }
  const Table& cloud = *copy.root.asTable();
  Value version = cloud.get("version");
  if (version.isNil() || version == Value(SAVEDATA_VERSION))
    merge(cloud);
  else
    logInfo("Cloud: the cloud copy is of version ", version.toString(), "; nothing is merged");
  SaveData()->set("version", SAVEDATA_VERSION);
  persistSaveData(false);
  callByName(LEVEL_SELECTION_REFRESH_HOOK, {});
}

}  // namespace quop
