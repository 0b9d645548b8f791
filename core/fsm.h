// The table-driven state machine the actors run on: a transition per (from, to) pair with
// hooks run when it is taken, and exit hooks run later, when the state it entered is left.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/user_data_desc.h"
#include "engine/scene/field.h"
#include "engine/scene/value.h"

namespace quop {

// The stored fields of a machine, and of a transition's record in its table.
namespace fsm_fields {
inline constexpr Field<TablePtr> TRANS_TBL{"transTbl"};
inline constexpr Field<Value> CURRENT_STATE{"currentState"};
inline constexpr Field<Value> USER_DATA{"userData"};
inline constexpr Field<Value> CURRENT_STATE_END_CALLBACKS{"currentStateEndCallbacks"};
inline constexpr Field<Value> BEGIN_CALLBACKS{"beginCallbacks"};
inline constexpr Field<Value> END_CALLBACKS{"endCallbacks"};
}  // namespace fsm_fields

// Hooks in call order. A null entry ends the list: hooks behind it are never called.
using FsmHookList = std::vector<const Function*>;
using FsmHookListPtr = std::shared_ptr<const FsmHookList>;

// One row of a transition table.
struct FsmRow {
  Value from;
  Value to;
  FsmHookList begin;  // called with (user data, transition data) when the row is taken
  FsmHookList end;    // called with (user data) when the state this row entered is left
};

class FSM : public Instance {
 public:
  // The permanent class id under which images name the class.
  static constexpr int64_t CLASS_ID = 985;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  // A machine with no rows in state nothing (what a load starts from).
  FSM() = default;
  // Rows are read in order; a later row for the same pair replaces the earlier one. Runs no
  // hook. The user data (the actor's game object) is held without being owned.
  FSM(const std::vector<FsmRow>& transitionTable, Value initState, Value userData);
  static std::shared_ptr<FSM> create(const std::vector<FsmRow>& transitionTable, Value initState,
                                     Value userData);

  const Value& getCurrentState() const { return currentState_; }
  // Takes the row from the current state to `nextState`: the stored exit hooks run, the
  // state changes, the row's exit hooks are stored and its begin hooks run. Without such a
  // row it logs a warning and changes nothing. Returns the state after the call.
  Value gotoState(const Value& nextState, const Value& nextStateUserData = {});

  Value userData() const { return userData_.get(); }
  // The exit hooks stored by the transition that entered the current state; null when none.
  const FsmHookListPtr& currentStateEndCallbacks() const { return currentEnd_; }
  // Whether the table has a row from `from` to `to`.
  bool hasTransition(const Value& from, const Value& to) const;

  // Stored fields: "transTbl" (from state -> to state -> {beginCallbacks, endCallbacks},
  // hook lists as lists of functions), "currentState", "userData" and
  // "currentStateEndCallbacks" (absent when none). A list met twice is one record.
  void saveFields(Table& out) const override;
  void loadFields(const Table& in) override;
  void clearFields() override;

 private:
  struct Transition {
    FsmHookListPtr begin, end;
  };
  struct FromState {
    Value state;
    std::vector<std::pair<Value, Transition>> to;  // in the order the rows named them
  };
  void setTransition(const Value& from, const Value& to, Transition t);
  const Transition* find(const Value& from, const Value& to) const;

  std::vector<FromState> transTbl_;
  Value currentState_;
  ValueHolder userData_;
  FsmHookListPtr currentEnd_;
};

}  // namespace quop
