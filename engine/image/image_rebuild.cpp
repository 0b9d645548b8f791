/*
 * Holds the objects a load rebuilds and the registry of functions that rebuild them. An adopted
 * object is both held and marked built; releasing it ends only the holding, so built() still
 * recognises it.
 */
#include "engine/image/image_rebuild.h"

#include "engine/base/log.h"

namespace quop {

EngineObject* LoadArena::adopt(std::unique_ptr<EngineObject> object) {
  EngineObject* p = object.get();
  if (!p) return nullptr;
  if (holds(p)) {  // owned here already: never free it twice
    object.release();
    return p;
  }
  index_.emplace(p, held_.size());
  held_.push_back(std::move(object));
  markBuilt(p);
  return p;
}

std::unique_ptr<EngineObject> LoadArena::release(const EngineObject* object) {
  auto it = index_.find(object);
  if (it == index_.end()) return nullptr;
  // Leaves a null in held_ instead of erasing, so the positions stored in index_ stay right.
  std::unique_ptr<EngineObject> out = std::move(held_[it->second]);
  index_.erase(it);
  return out;
}

void LoadArena::reserve(size_t n) {
  held_.reserve(n);
  index_.reserve(n);
  built_.reserve(n);
  builtCells_.reserve(n);
}

// Identified by liveness cell, not object address. Keeping the cells alive stops a new object from
// reusing a cell's address and passing as built.
void LoadArena::markBuilt(EngineObject* object) {
  if (object && built_.insert(object->liveness().get()).second)
    builtCells_.push_back(object->liveness());
}

bool LoadArena::built(const EngineObject* object) const {
  return object && built_.count(object->liveness().get()) != 0;
}

void LoadArena::clear() {
  // One at a time from the back: a destructor that looks at the arena finds it whole.
  while (!held_.empty()) {
    // Taken out of both containers before it is destroyed, so its destructor can't find itself
    // held.
    std::unique_ptr<EngineObject> last = std::move(held_.back());
    held_.pop_back();
    if (last) index_.erase(last.get());
    last.reset();
  }
  index_.clear();
}

const RebuildRegistry::Entry* RebuildRegistry::add(std::string name, int64_t id, RebuildFn fn) {
  auto byName = byName_.find(name);
  if (byName != byName_.end() && byName->second->id == id) {
    byName->second->fn = std::move(fn);
    return byName->second;
  }
  // Id 0 means stored by name, so many entries may have it and it never enters byId_.
  if (byName != byName_.end() || (id != 0 && byId_.count(id)))
    throw ProgrammingError(concat("Duplicated rebuild function: ", name, ", id: ", id));
  entries_.push_back(Entry{std::move(name), id, std::move(fn)});
  // A deque doesn't move its elements on push_back, so the pointers in both maps stay valid.
  Entry* e = &entries_.back();
  byName_.emplace(e->name, e);
  if (id != 0) byId_.emplace(id, e);
  return e;
}

const RebuildRegistry::Entry* RebuildRegistry::findByName(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const RebuildRegistry::Entry* RebuildRegistry::findById(int64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

RebuildRegistry& rebuildFunctions() {
  static RebuildRegistry registry;
  return registry;
}

}  // namespace quop
