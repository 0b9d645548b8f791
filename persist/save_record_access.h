// Reading the current save record defensively: the file is user-writable, so a field of an
// unexpected kind reads as absent and is replaced when it is written.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/field.h"
#include "engine/scene/value.h"
#include "persist/generic_item.h"

namespace quop {

// The episode's record; null when absent (or not a record) and `create` is false.
TablePtr episodeRecord(int episode, bool create = false);

// A level's entry: nothing, a bare star count (how older records stored a level), or a
// level record.
struct LevelEntry {
  enum Kind { None, Bare, Record } kind = None;
  int stars = 0;  // of a bare star count, 0 to 3
  TablePtr record;
};
LevelEntry levelEntry(const TablePtr& episode, int level);
LevelEntry levelEntry(int episode, int level);
// The level record, made (in an existing or created episode record) when absent. A bare
// star count becomes a record of that many stars.
TablePtr ensureLevelRecord(int episode, int level);

// The largest whole number a stored field is read as (the doubles' exact range): sums over
// every level of every episode stay far from overflowing.
inline constexpr int64_t MAX_STORED_WHOLE = int64_t{1} << 53;
inline constexpr int MAX_STARS = 3;

// A whole-number field; the fallback when absent, of another kind or beyond
// ±MAX_STORED_WHOLE.
int64_t wholeField(const Table& t, std::string_view key, int64_t fallback = 0);
// A star count as stored (a level's `count` or a bare count): 0 to 3, a number outside
// that range read as the nearest end, anything else as 0.
int starCountOf(const Value& v);
double realField(const Table& t, std::string_view key, double fallback = 0);
// The same through a declared field.
template <class T>
int64_t wholeField(const Table& t, const Field<T>& field, int64_t fallback = 0) {
  return wholeField(t, field.name, fallback);
}
template <class T>
double realField(const Table& t, const Field<T>& field, double fallback = 0) {
  return realField(t, field.name, fallback);
}

// The inventory list; null when the record has none.
TablePtr itemList(bool create = false);
// The items of the inventory, in order (entries that are no item are skipped).
std::vector<GenericItemPtr> inventoryItems();
// The first item of the inventory that `match` accepts; null when none does.
template <class Match>
GenericItemPtr findInventoryItem(Match&& match) {
  for (GenericItemPtr& item : inventoryItems())
    if (match(*item)) return std::move(item);
  return nullptr;
}
// The first item of the category (a key count is the first key entry's).
GenericItemPtr firstItemOfCategory(int category);
// Drops one entry from the inventory list, keeping the order of the rest.
void removeInventoryEntry(const GenericItem& item);

}  // namespace quop
