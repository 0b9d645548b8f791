// How engine objects pass through images: a capture turns a live object into a rebuild
// call (a registered rebuild function and its arguments, the image version first), and a
// load runs that function again. What a load rebuilds is owned by its arena until the
// caller takes the root, so a failed load leaves nothing behind.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/handle.h"
#include "engine/scene/value.h"

namespace quop {

// What an image holds for an engine object.
struct RebuildCall {
  std::string function;     // name of a registered rebuild function
  std::vector<Value> args;  // the image version first, by convention of every capture
};

// Gives the rebuild call of a live object, or nothing to store the object as nothing.
using CaptureFn = std::function<std::optional<RebuildCall>(EngineObject&)>;

// Owner of the engine objects that one load rebuilds, until they are handed on. Whatever
// is still held when the arena dies is freed, the last adopted first.
class LoadArena {
 public:
  LoadArena() = default;
  LoadArena(LoadArena&&) = default;
  LoadArena& operator=(LoadArena&&) = delete;
  ~LoadArena() { clear(); }

  EngineObject* adopt(std::unique_ptr<EngineObject> object);
  // Hands a held object out; null when the arena does not hold it.
  std::unique_ptr<EngineObject> release(const EngineObject* object);
  bool holds(const EngineObject* object) const { return index_.count(object) != 0; }
  // Room for about `n` objects, for a load that knows how many rebuild calls are coming.
  void reserve(size_t n);
  size_t heldCount() const { return index_.size(); }

  // Objects this load rebuilt (held or already handed on to another rebuilt object).
  void markBuilt(EngineObject* object);
  bool built(const EngineObject* object) const;

  void clear();

 private:
  std::vector<std::unique_ptr<EngineObject>> held_;
  std::unordered_map<const EngineObject*, size_t> index_;
  std::unordered_set<const Liveness*> built_;
  std::vector<std::shared_ptr<Liveness>> builtCells_;  // keeps the cells' identity unique
};

// What a rebuild function may do with the load that runs it.
class RebuildContext {
 public:
  RebuildContext(LoadArena& arena, uint32_t imageVersion)
      : arena_(arena), imageVersion_(imageVersion) {}

  // The version in the image's header (the rebuild call's own first argument is the one
  // that gates what it reads).
  uint32_t imageVersion() const { return imageVersion_; }

  // Makes the load own a new object (a game object, a node) until it is taken.
  template <class T>
  T* adopt(std::unique_ptr<T> object) {
    T* p = object.get();
    if (p) arena_.adopt(std::move(object));
    return p;
  }
  // Takes a T that this load holds (to put it under another rebuilt object); null for
  // anything else, so that an object is never owned twice.
  template <class T>
  std::unique_ptr<T> take(const Value& v) {
    EngineObject* o = v.asObject();
    T* t = o ? dynamic_cast<T*>(o) : nullptr;
    if (!t || !arena_.holds(o)) return nullptr;
    arena_.release(o).release();
    return std::unique_ptr<T>(t);
  }
  // A live T that this load rebuilt; null for anything else (an object of the running
  // scene named by a permanent, a released object, another kind).
  template <class T>
  T* built(const Value& v) const {
    EngineObject* o = v.asObject();
    return o && arena_.built(o) ? dynamic_cast<T*>(o) : nullptr;
  }

  // Makes the load fail with this message once the function returns.
  void fail(std::string message) {
    if (!failed_) failure_ = std::move(message);
    failed_ = true;
  }
  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }

 private:
  LoadArena& arena_;
  uint32_t imageVersion_;
  bool failed_ = false;
  std::string failure_;
};

// Gets the stored arguments (an older image may pass fewer: a missing one reads as
// nothing) and returns the rebuilt engine object.
using RebuildFn = std::function<Value(RebuildContext&, CallArgs)>;

// The closed set of rebuild functions: a load runs nothing else.
class RebuildRegistry {
 public:
  struct Entry {
    std::string name;
    int64_t id = 0;  // permanent id; 0 when the function is stored by name
    RebuildFn fn;
  };
  // Registers a function under its name and, when not 0, a permanent id. Registering the
  // same name and id again replaces the body; a name or id taken by another entry is a
  // programming error.
  const Entry* add(std::string name, int64_t id, RebuildFn fn);
  const Entry* findByName(std::string_view name) const;
  const Entry* findById(int64_t id) const;

 private:
  std::deque<Entry> entries_;
  std::unordered_map<std::string, Entry*> byName_;
  std::unordered_map<int64_t, Entry*> byId_;
};
RebuildRegistry& rebuildFunctions();

}  // namespace quop
