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
#include "persist/save_record_fields.h"

namespace quop {
using namespace save_record_fields;
using namespace episode_fields;
using namespace level_record_fields;
namespace {

// Either side true makes the local flag true.
template <class T>
void mergeFlag(Table& local, const Table& cloud, const Field<T>& field) {
  if (cloud.getBool(field.name, false)) local.set(Value(field.name), true);
}

// A cloud level entry read as a level record: a bare star count is that many stars of a
// locked level with no score and no time.
TablePtr cloudLevel(const TablePtr& cloudEpisode, int level) {
  LevelEntry entry = levelEntry(cloudEpisode, level);
  if (entry.kind == LevelEntry::Record) return entry.record;
  if (entry.kind != LevelEntry::Bare) return nullptr;
  auto record = Table::make();
  COUNT.set(*record, entry.stars);
  return record;
}

void mergeLevel(int episode, int level, const Table& cloud) {
  TablePtr local = ensureLevelRecord(episode, level);
  auto larger = [&](const auto& field) {
    if (!field.in(*local) && !field.in(cloud)) return;
    local->set(Value(field.name), std::max(wholeField(*local, field), wholeField(cloud, field)));
  };
  larger(COUNT);
  larger(HIGH_SCORE);
  if (CLEAR_TIME.in(*local) || CLEAR_TIME.in(cloud))
    CLEAR_TIME.set(*local, std::min(realField(*local, CLEAR_TIME, MAX_CLEAR_TIME),
                                    realField(cloud, CLEAR_TIME, MAX_CLEAR_TIME)));
  Value locked = IS_LOCKED.raw(cloud);
  if (locked.isBool() && !locked.asBool()) IS_LOCKED.set(*local, false);
}

void mergeEpisode(int episode, const TablePtr& cloud) {
  TablePtr local = episodeRecord(episode, true);
  mergeFlag(*local, *cloud, UNLOCKED);
  mergeFlag(*local, *cloud, CUTSCENE_PLAYED);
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
  mergeFlag(local, cloud, ACTION_BUTTON_TUTORIAL_COMPLETED);
  if (!HINT_COSTUME_AVAILABLE.in(local) && HINT_COSTUME_AVAILABLE.raw(cloud).isNumber())
    HINT_COSTUME_AVAILABLE.set(local, wholeField(cloud, HINT_COSTUME_AVAILABLE));
  if (TablePtr seen = TUTORIAL_PLAYED.get(cloud))
    for (int card = 1; card <= TUTORIAL_COUNT; ++card)
      if (seen->get(card).asBool(false)) TUTORIAL_PLAYED.ensure(local)->set(card, true);
  for (int episode = 1; episode <= EPISODE_COUNT; ++episode)
    if (TablePtr e = cloud.get(episode).asTable()) mergeEpisode(episode, e);
  if (TablePtr items = ITEM_LIST.get(cloud)) mergeSuits(items);
}

}  // namespace

Value exportICloudSaveData() {
  auto image = PlutoPersist::saveToBuffer({}, SaveData());
  if (!image) return Value();
  return std::string(image->begin(), image->end());
}

void mergeICloudSaveData(const Value& buf, const Value& bufLength) {
  // The cloud copy never stands in for a record that was not loaded yet. Once the file was
  // read it is not read again: the distributor edition without a current profile keeps its
  // profile set, unsaved changes included.
  if (!saveFileRead()) restoreSaveData();
  const std::string& bytes = buf.asText();
  size_t length = static_cast<size_t>(wholeOr(bufLength, 0, 0, static_cast<int64_t>(bytes.size())));
  LoadedImage copy = PlutoPersist::loadRecordFromBuffer(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), length));
  if (!copy || !copy.root.isTable()) {
    logWarning("Cloud: the cloud copy is no save record; nothing is merged");
    return;
  }
  const Table& cloud = *copy.root.asTable();
  Value version = VERSION.get(cloud);
  if (version.isNil() || version == Value(SAVEDATA_VERSION))
    merge(cloud);
  else
    logInfo("Cloud: the cloud copy is of version ", version.toString(), "; nothing is merged");
  VERSION.set(*SaveData(), SAVEDATA_VERSION);
  persistSaveData(false);
  callByName(LEVEL_SELECTION_REFRESH_HOOK, {});
}

}  // namespace quop
