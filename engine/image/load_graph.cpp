#include "engine/image/load_graph.h"

#include <unordered_map>
#include <unordered_set>

namespace quop {

LoadGraph::LoadGraph(LoadGraph&& other) noexcept
    : tables_(std::move(other.tables_)), instances_(std::move(other.instances_)) {
  other.tables_.clear();
  other.instances_.clear();
}

LoadGraph& LoadGraph::operator=(LoadGraph&& other) noexcept {
  if (this != &other) {
    collect();
    tables_ = std::move(other.tables_);
    instances_ = std::move(other.instances_);
    other.tables_.clear();
    other.instances_.clear();
  }
  return *this;
}

size_t LoadGraph::aliveCount() const {
  size_t n = 0;
  for (const auto& w : tables_) n += !w.expired();
  for (const auto& w : instances_) n += !w.expired();
  return n;
}

namespace {

// The watched records and instances alive at the start of a round, locked for it.
struct Round {
  std::vector<TablePtr> tables;
  std::vector<InstancePtr> instances;
  std::unordered_map<const void*, size_t> index;  // tables first, then instances

  size_t size() const { return tables.size() + instances.size(); }
  long holders(size_t i) const {
    return i < tables.size() ? tables[i].use_count() : instances[i - tables.size()].use_count();
  }
  const size_t* indexOf(const Value& v) const {
    const void* p = v.isTable()      ? static_cast<const void*>(v.asTable().get())
                    : v.isInstance() ? static_cast<const void*>(v.asInstance().get())
                                     : nullptr;
    if (!p) return nullptr;
    auto it = index.find(p);
    return it == index.end() ? nullptr : &it->second;
  }
  // Calls fn(value, holds) on what the i-th one holds.
  template <class F>
  void forEachHeld(size_t i, F&& fn) const {
    if (i < tables.size()) {
      const Table& t = *tables[i];
      for (const auto& [key, value] : t.entries()) {
        fn(key, t.holdsPerKey());
        fn(value, 1);
      }
    } else {
      instances[i - tables.size()]->forEachHeld([&](const Value& v) { fn(v, 1); });
    }
  }
};

template <class T>
void lockAlive(std::vector<std::weak_ptr<T>>& watched, std::vector<std::shared_ptr<T>>& into,
               std::unordered_map<const void*, size_t>& index, size_t& next) {
  std::erase_if(watched, [](const auto& w) { return w.expired(); });
  for (const auto& w : watched)
    if (auto p = w.lock(); p && index.emplace(p.get(), next).second) {
      into.push_back(std::move(p));
      ++next;
    }
}

bool listsAnything(const Instance& i) {
  bool any = false;
  i.forEachHeld([&](const Value&) { any = true; });
  return any;
}

// One round: what only watched ones hold is emptied.
size_t collectOnce(std::vector<std::weak_ptr<Table>>& tables,
                   std::vector<std::weak_ptr<Instance>>& instances) {
  Round r;
  size_t next = 0;
  lockAlive(tables, r.tables, r.index, next);
  lockAlive(instances, r.instances, r.index, next);
  if (r.size() == 0) return 0;
  std::vector<long> inside(r.size(), 0);
  for (size_t i = 0; i < r.size(); ++i)
    r.forEachHeld(i, [&](const Value& v, int holds) {
      if (const size_t* j = r.indexOf(v)) inside[*j] += holds;
    });
  // Held from outside (beyond the lock of this round): in use, with all it reaches.
  std::vector<bool> inUse(r.size(), false);
  std::vector<size_t> todo;
  for (size_t i = 0; i < r.size(); ++i)
    if (r.holders(i) - 1 > inside[i]) {
      inUse[i] = true;
      todo.push_back(i);
    }
  while (!todo.empty()) {
    size_t i = todo.back();
    todo.pop_back();
    r.forEachHeld(i, [&](const Value& v, int) {
      if (const size_t* j = r.indexOf(v); j && !inUse[*j]) {
        inUse[*j] = true;
        todo.push_back(*j);
      }
    });
  }
  size_t emptied = 0;
  std::unordered_set<const Instance*> cleared;
  for (size_t i = 0; i < r.tables.size(); ++i)
    if (!inUse[i] && !r.tables[i]->empty()) {
      r.tables[i]->clear();
      ++emptied;
    }
  for (size_t i = 0; i < r.instances.size(); ++i)
    if (!inUse[r.tables.size() + i] && listsAnything(*r.instances[i])) {
      r.instances[i]->clearFields();
      cleared.insert(r.instances[i].get());
      ++emptied;
    }
  // Cleared once and for all: a class whose clearing keeps a value is not cleared again.
  std::erase_if(instances, [&](const auto& w) { return cleared.count(w.lock().get()) > 0; });
  return emptied;
}

}  // namespace

size_t LoadGraph::collect() {
  size_t emptied = 0;
  // Emptying can free instances, and with them what they held: look again until nothing
  // more is emptied.
  while (size_t n = collectOnce(tables_, instances_)) emptied += n;
  return emptied;
}

}  // namespace quop
