/*
 * Reads and changes the tables held in a record's fields. The readers vec, listEmpty and listAny
 * take a const record and treat an absent table as zero or empty. setVec, list and the two list
 * changers store a new table in the record when it has none, so even a removal that finds nothing
 * can leave an empty list behind.
 */
#include "player.deprecated/record_fields.h"

#include <algorithm>
#include <vector>

namespace quop::legacy_actor {

Vec2 vec(const Table& record, const Field<TablePtr>& field) {
  TablePtr t = field.get(record);
  if (!t) return {};
  return {t->getNumber("x", 0), t->getNumber("y", 0)};
}

void setVec(Table& record, const Field<TablePtr>& field, Vec2 v) {
  TablePtr t = field.get(record);
  if (!t) {
    t = Table::make();
    field.set(record, t);
  }
  t->set("x", v.x);
  t->set("y", v.y);
}

TablePtr makeVec(Vec2 v) {
  auto t = Table::make();
  t->set("x", v.x);
  t->set("y", v.y);
  return t;
}

TablePtr list(Table& record, const Field<TablePtr>& field) {
  TablePtr t = field.get(record);
  if (!t) {
    t = Table::make();
    field.set(record, t);
  }
  return t;
}

void listAppend(Table& record, const Field<TablePtr>& field, const Value& item) {
  list(record, field)->push(item);
}

bool listRemoveFirst(Table& record, const Field<TablePtr>& field, const Value& item) {
  TablePtr t = list(record, field);
  std::vector<Value> items = t->listValues();
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return false;
  items.erase(it);
  // The same table is refilled instead of replaced, so whoever holds it sees the change and the
  // order is kept: taking a out of a, b, a leaves b, a.
  t->clear();
  for (Value& v : items) t->push(std::move(v));
  return true;
}

bool listEmpty(const Table& record, const Field<TablePtr>& field) {
  TablePtr t = field.get(record);
  return !t || t->length() == 0;
}

bool listAny(const Table& record, const Field<TablePtr>& field,
             const std::function<bool(const Value&)>& test) {
  TablePtr t = field.get(record);
  if (!t) return false;
  for (const Value& v : t->listValues())
    if (test(v)) return true;
  return false;
}

}  // namespace quop::legacy_actor
