// Reading the current save record defensively: the file is user-writable, so a field of an
// unexpected kind reads as absent and is replaced when it is written.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/value.h"
#include "persist/generic_item.h"

namespace quop {

// The episode's record; null when absent (or not a record) and `create` is false.
TablePtr episodeRecord(int episode, bool create = false);

// A level's entry: nothing, a bare star count (how older records stored a level), or a
// level record.
struct LevelEntry {
  enum Kind { None, Bare, Record } kind = None;
  int64_t stars = 0;  // of a bare star count
  TablePtr record;
};
LevelEntry levelEntry(const TablePtr& episode, int level);
LevelEntry levelEntry(int episode, int level);
// The level record, made (in an existing or created episode record) when absent. A bare
// star count becomes a record of that many stars.
TablePtr ensureLevelRecord(int episode, int level);

// A whole-number field; the fallback when absent or of another kind.
int64_t wholeField(const Table& t, std::string_view key, int64_t fallback = 0);
double realField(const Table& t, std::string_view key, double fallback = 0);

// The inventory list; null when the record has none.
TablePtr itemList(bool create = false);
// The items of the inventory, in order (entries that are no item are skipped).
std::vector<GenericItemPtr> inventoryItems();
// Drops one entry from the inventory list, keeping the order of the rest.
void removeInventoryEntry(const GenericItem& item);

}  // namespace quop
