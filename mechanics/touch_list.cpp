/*
 * Keeps contact lists as tables inside a record, reached through a typed field. An object may
 * stand in a list several times, so appending and removing must come in pairs.
 */
#include "mechanics/touch_list.h"

namespace quop {

void appendTouch(Table& record, const Field<TablePtr>& list, EngineObject* object) {
  record.ensureTable(list.name)->push(Value(object));
}

// Takes out one entry per call: an object appended twice is still listed after the first removal.
bool removeFirstTouch(Table& record, const Field<TablePtr>& list, const EngineObject* object) {
  TablePtr entries = list.get(record);
  if (!entries || !object) return false;
  std::vector<Value> kept = entries->listValues();
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->asObject() == object) {
      // Erasing invalidates the iterator, so the loop must not go on after it.
      kept.erase(it);
      // Rewritten in place: whoever holds the list sees the change.
      entries->clear();
      for (Value& v : kept) entries->push(std::move(v));
      return true;
    }
  return false;
}

std::vector<EngineObject*> touches(const Table& record, const Field<TablePtr>& list) {
  std::vector<EngineObject*> out;
  if (TablePtr entries = list.get(record))
    for (const Value& v : entries->listValues()) out.push_back(v.asObject());
  return out;
}

}  // namespace quop
