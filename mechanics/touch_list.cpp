#include "mechanics/touch_list.h"

namespace quop {

void appendTouch(Table& record, std::string_view key, EngineObject* object) {
  record.ensureTable(key)->push(Value(object));
}

bool removeFirstTouch(Table& record, std::string_view key, const EngineObject* object) {
  TablePtr list = record.getTable(key);
  if (!list || !object) return false;
  std::vector<Value> kept = list->listValues();
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->asObject() == object) {
      kept.erase(it);
      // Rewritten in place: whoever holds the list sees the change.
      list->clear();
      for (Value& v : kept) list->push(std::move(v));
      return true;
    }
  return false;
}

std::vector<EngineObject*> touches(const Table& record, std::string_view key) {
  std::vector<EngineObject*> out;
  if (TablePtr list = record.getTable(key))
    for (const Value& v : list->listValues()) out.push_back(v.asObject());
  return out;
}

}  // namespace quop
