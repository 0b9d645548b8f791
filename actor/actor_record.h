// Typed access to the vector records ({x, y}) and flags that actors keep in their
// components' records, so the logic never scatters field lookups.
#pragma once

#include <string_view>

#include "engine/base/geometry.h"
#include "engine/scene/field.h"
#include "engine/scene/value.h"

namespace quop::actor {

// A new record {x, y}.
TablePtr makeVec(Vec2 v);
// The x and y of a record (0 for a missing component); (0, 0) for anything else.
Vec2 vecOf(const Value& v);
// The record under `key` as a vector; (0, 0) when there is none.
inline Vec2 readVec(const Table& t, std::string_view key) { return vecOf(t.get(key)); }
// Writes the values into the record under `key`, keeping the record (whoever holds it sees
// the change); makes the record when there is none.
void writeVec(Table& t, std::string_view key, Vec2 v);

// The same through a declared field.
inline Vec2 readVec(const Table& t, const Field<TablePtr>& field) { return readVec(t, field.name); }
inline void writeVec(Table& t, const Field<TablePtr>& field, Vec2 v) { writeVec(t, field.name, v); }

inline bool flag(const Table& t, std::string_view key) { return t.getBool(key, false); }

}  // namespace quop::actor
