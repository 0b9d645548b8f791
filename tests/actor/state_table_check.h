// Checks an actor kind's state table against the rows a test lists: each pair of states is
// allowed exactly when a row names it, and each allowed row runs the hooks it names in order.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actor/actor_package.h"
#include "core/fsm.h"

namespace quop::actor::testing {

// A row as a test writes it: hook names comma-separated, without the package.
struct ExpectedRow {
  std::string from, to, begin, end;
};

// The hook names of a comma-separated list, each under `package`.
inline std::vector<std::string> qualifiedHooks(const std::string& list,
                                               const std::string& package) {
  std::vector<std::string> out;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(package + "." + item);
  return out;
}

inline std::vector<std::string> hookNames(const FsmHookList& hooks) {
  std::vector<std::string> out;
  for (const Function* f : hooks) out.push_back(f ? f->name : "(missing)");
  return out;
}

// Tries every pair of states on a machine of `table`; the number of pairs it allows.
inline int expectStateTable(const std::vector<FsmRow>& table,
                            const std::vector<ExpectedRow>& expected, const std::string& package) {
  std::map<std::pair<std::string, std::string>, const ExpectedRow*> allowed;
  for (const ExpectedRow& r : expected) allowed[{r.from, r.to}] = &r;
  if (allowed.size() != expected.size()) {
    ADD_FAILURE() << "a row is listed twice";
    return 0;
  }
  FSM fsm(table, state(INVALID), Value());
  std::map<std::pair<std::string, std::string>, const FsmRow*> built;
  for (const FsmRow& r : table) built[{r.from.asText(), r.to.asText()}] = &r;
  int rows = 0;
  for (int a = 0; a < quop::ACTOR_STATE_CODE_COUNT; ++a) {
    for (int b = 0; b < quop::ACTOR_STATE_CODE_COUNT; ++b) {
      auto fromState = stateFromCode(a), toState = stateFromCode(b);
      if (!fromState || !toState) continue;
      std::string_view from = stateName(*fromState), to = stateName(*toState);
      std::pair<std::string, std::string> key{std::string(from), std::string(to)};
      bool expectAllowed = allowed.count(key) != 0;
      EXPECT_EQ(fsm.hasTransition(state(*fromState), state(*toState)), expectAllowed)
          << from << " -> " << to;
      if (!expectAllowed) continue;
      ++rows;
      if (!built.count(key)) {
        ADD_FAILURE() << "no built row " << from << " -> " << to;
        return rows;
      }
      EXPECT_EQ(hookNames(built[key]->begin), qualifiedHooks(allowed[key]->begin, package))
          << from << " -> " << to;
      EXPECT_EQ(hookNames(built[key]->end), qualifiedHooks(allowed[key]->end, package))
          << from << " -> " << to;
    }
  }
  return rows;
}

}  // namespace quop::actor::testing
