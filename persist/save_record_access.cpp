/*
 * Gives typed access to the record that SaveData() returns, checking the kind of a value before
 * using it. Lookups go from the record to an episode, then to a level entry or the inventory list.
 * Readers create nothing unless asked, while ensureLevelRecord builds the missing steps of the
 * path. Changes are made in memory only, in the shared tables.
 */
#include "persist/save_record_access.h"

#include <algorithm>

#include "persist/persist_values.h"
#include "persist/save_data.h"
#include "persist/save_record_fields.h"

namespace quop {
using namespace save_record_fields;
using namespace level_record_fields;

TablePtr episodeRecord(int episode, bool create) {
  const TablePtr& save = SaveData();
  // A value of another kind counts as absent here, so with `create` the new record replaces it.
  if (TablePtr e = save->get(episode).asTable()) return e;
  if (!create) return nullptr;
  auto e = Table::make();
  save->set(episode, e);
  return e;
}

LevelEntry levelEntry(const TablePtr& episode, int level) {
  LevelEntry out;
  if (!episode) return out;
  Value v = episode->get(level);
  if (const TablePtr& t = v.asTable()) {
    out.kind = LevelEntry::Record;
    out.record = t;
  } else if (v.isNumber()) {
    out.kind = LevelEntry::Bare;
    out.stars = starCountOf(v);
  }
  return out;
}

LevelEntry levelEntry(int episode, int level) { return levelEntry(episodeRecord(episode), level); }

TablePtr ensureLevelRecord(int episode, int level) {
  TablePtr e = episodeRecord(episode, true);
  LevelEntry entry = levelEntry(e, level);
  if (entry.kind == LevelEntry::Record) return entry.record;
  auto record = Table::make();
  // Carries the old result over: a bare 2 becomes a record whose count is 2, and the bare number
  // is then overwritten.
  if (entry.kind == LevelEntry::Bare) COUNT.set(*record, entry.stars);
  e->set(level, record);
  return record;
}

int64_t wholeField(const Table& t, std::string_view key, int64_t fallback) {
  return wholeOr(t.get(Value(key)), fallback, -MAX_STORED_WHOLE, MAX_STORED_WHOLE);
}

int starCountOf(const Value& v) {
  // Clamped after the range check: 7 gives 3 and -2 gives 0, while a number beyond
  // MAX_STORED_WHOLE falls back to 0, not 3.
  return static_cast<int>(
      std::clamp<int64_t>(wholeOr(v, 0, -MAX_STORED_WHOLE, MAX_STORED_WHOLE), 0, MAX_STARS));
}

double realField(const Table& t, std::string_view key, double fallback) {
  return numberOr(t.get(Value(key)), fallback);
}

TablePtr itemList(bool create) {
  const TablePtr& save = SaveData();
  if (TablePtr list = ITEM_LIST.get(*save)) return list;
  if (!create) return nullptr;
  auto list = Table::make();
  ITEM_LIST.set(*save, list);
  return list;
}

std::vector<GenericItemPtr> inventoryItems() {
  std::vector<GenericItemPtr> out;
  if (TablePtr list = itemList())
    for (const Value& v : list->listValues())
      if (auto item = v.asInstanceOf<GenericItem>()) out.push_back(std::move(item));
  return out;
}

GenericItemPtr firstItemOfCategory(int category) {
  return findInventoryItem(
      [category](const GenericItem& i) { return i.getCategory() == category; });
}

// Matches by identity, so an equal but separate item stays, as do entries that are no item. The
// kept values are copied out before the list is cleared and refilled.
void removeInventoryEntry(const GenericItem& item) {
  TablePtr list = itemList();
  if (!list) return;
  std::vector<Value> kept;
  for (const Value& v : list->listValues())
    if (v.asInstance().get() != &item) kept.push_back(v);
  list->clear();
  for (Value& v : kept) list->push(std::move(v));
}

}  // namespace quop
