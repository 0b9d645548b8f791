#include "actor/actor_record.h"

namespace quop::actor {

TablePtr makeVec(Vec2 v) {
  auto t = Table::make();
  t->set("x", v.x);
  t->set("y", v.y);
  return t;
}

Vec2 vecOf(const Value& v) {
  const TablePtr& t = v.asTable();
  if (!t) return {};
  return {t->getNumber("x", 0.0), t->getNumber("y", 0.0)};
}

void writeVec(Table& t, std::string_view key, Vec2 v) {
  TablePtr rec = t.ensureTable(key);
  rec->set("x", v.x);
  rec->set("y", v.y);
}

}  // namespace quop::actor
