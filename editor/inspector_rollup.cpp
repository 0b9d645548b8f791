/*
 * Remembers the observers a roll-up registers, so that its cleanup can undo them, and holds the
 * shared table from ranges of component types to builders. Set-up fills the table, and lookups
 * search it from the newest row back.
 */
#include "editor/inspector_rollup.h"

#include <utility>

namespace quop {

void InspectorRollup::observe(const ObjectRef& object, std::string_view field, ObserverFn fn) {
  ValueObserver observer = makeValueObserver(std::move(fn));
  registrations_.push_back({object, std::string(field), observer});
  registerValueObserver(object, field, observer);
}

void InspectorRollup::unregisterObservers() {
  // Taken out first: an observer may be unregistered from inside a report.
  std::vector<Registration> registrations = std::move(registrations_);
  registrations_.clear();
  for (const Registration& r : registrations)
    if (r.object) unregisterValueObserver(r.object, r.field, r.observer);
}

void InspectorRollup::cleanup() {
  // The observers go first, so none reports into a roll-up that the base class is taking apart.
  unregisterObservers();
  Rollup::cleanup();
}

namespace {

struct BuilderRow {
  int firstType;
  int lastType;
  RollupBuilder builder;
};

std::vector<BuilderRow>& builderRows() {
  static std::vector<BuilderRow> rows;
  return rows;
}

}  // namespace

void registerRollupBuilder(int firstType, int lastType, RollupBuilder builder) {
  // A set-up run again registers the same ranges again: the row is replaced, not repeated.
  std::vector<BuilderRow>& rows = builderRows();
  std::erase_if(rows, [&](const BuilderRow& r) {
    return r.firstType == firstType && r.lastType == lastType;
  });
  // The row goes to the end even when it replaces one, so it wins overlaps again: after 1-10, 5-5
  // and 1-10 once more, type 5 gets the 1-10 builder.
  rows.push_back({firstType, lastType, std::move(builder)});
}

// The pointer leads into the table, so registering or clearing builders makes it invalid. A row
// with an empty builder is passed over for an older one.
const RollupBuilder* findRollupBuilder(int type) {
  const std::vector<BuilderRow>& rows = builderRows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (type >= it->firstType && type <= it->lastType && it->builder) return &it->builder;
  return nullptr;
}

size_t rollupBuilderCount() { return builderRows().size(); }

void clearRollupBuilders() { builderRows().clear(); }

}  // namespace quop
