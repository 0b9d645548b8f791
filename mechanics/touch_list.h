// The lists of touching objects that plates and platforms keep in their records (one entry
// per contact that counts, in the order the contacts began).
#pragma once

#include <vector>

#include "engine/scene/field.h"
#include "engine/scene/value.h"

namespace quop {

class EngineObject;

// Appends the object to the record's list `list` (made when absent).
void appendTouch(Table& record, const Field<TablePtr>& list, EngineObject* object);
// Removes the first entry that is the object; false when there is none.
bool removeFirstTouch(Table& record, const Field<TablePtr>& list, const EngineObject* object);
// The objects listed, in order; those gone since read as null.
std::vector<EngineObject*> touches(const Table& record, const Field<TablePtr>& list);

}  // namespace quop
