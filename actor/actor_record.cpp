/*
 * Converts between Vec2 and {x, y} records.
 */
#include "actor/actor_record.h"
#include "actor/actor_fields.h"

namespace quop::actor {

TablePtr makeVec(Vec2 v) {
  auto t = Table::make();
  VEC_X.set(*t, v.x);
  VEC_Y.set(*t, v.y);
  return t;
}

Vec2 vecOf(const Value& v) {
  // A value that is no table gives a null pointer here, tested before the fields are read.
  const TablePtr& t = v.asTable();
  if (!t) return {};
  return {VEC_X.get(*t, 0.0), VEC_Y.get(*t, 0.0)};
}

void writeVec(Table& t, std::string_view key, Vec2 v) {
  TablePtr rec = t.ensureTable(key);
  VEC_X.set(*rec, v.x);
  VEC_Y.set(*rec, v.y);
}

}  // namespace quop::actor
