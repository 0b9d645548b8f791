// The records and instances one load made, watched without being kept alive. Records that
// the bytes made into a cycle keep each other alive once the caller lets go of them; the
// watch empties such records (and instances that list what they hold), so that they free,
// and leaves everything still in use alone.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/scene/value.h"

namespace quop {

class LoadGraph {
 public:
  LoadGraph() = default;
  LoadGraph(LoadGraph&& other) noexcept;
  LoadGraph& operator=(LoadGraph&& other) noexcept;
  LoadGraph(const LoadGraph&) = delete;
  LoadGraph& operator=(const LoadGraph&) = delete;
  // Frees what is left of the load's cycles.
  ~LoadGraph() { collect(); }

  void watch(const TablePtr& t) { tables_.push_back(t); }
  void watch(const InstancePtr& i) { instances_.push_back(i); }
  // Empties every watched record (and clears every watched instance) that nothing but
  // watched ones holds, directly or through others, and returns how many. One held from
  // anywhere else (a caller, a component, an instance that does not list what it holds,
  // the stack) stays whole, and so does all it reaches.
  size_t collect();
  // The watched records and instances that are still alive.
  size_t aliveCount() const;

 private:
  std::vector<std::weak_ptr<Table>> tables_;
  std::vector<std::weak_ptr<Instance>> instances_;
};

}  // namespace quop
