// The lists of touching objects that plates and platforms keep in their records (one entry
// per contact that counts, in the order the contacts began).
#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/value.h"

namespace quop {

class EngineObject;

// Appends the object to the record's list under `key` (made when absent).
void appendTouch(Table& record, std::string_view key, EngineObject* object);
// Removes the first entry that is the object; false when there is none.
bool removeFirstTouch(Table& record, std::string_view key, const EngineObject* object);
// The objects listed, in order; those gone since read as null.
std::vector<EngineObject*> touches(const Table& record, std::string_view key);

}  // namespace quop
