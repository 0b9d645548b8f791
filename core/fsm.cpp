/*
 * Runs a state machine from a table of (from, to) pairs, each with hooks for entry and hooks kept
 * until the entered state is left. The constructor and loadFields both fill the table through
 * setTransition, so a pair has one record at most; gotoState looks the pair up and runs hooks
 * around the state change. Hook lists are immutable and shared by pointer, which keeps a list
 * alive while its hooks run and lets an image keep the link between a row and the exit hooks
 * stored from it.
 */
#include "core/fsm.h"

#include <map>

#include "engine/base/log.h"

namespace quop {
using namespace fsm_fields;
namespace {

FsmHookListPtr shareList(const FsmHookList& hooks) {
  return std::make_shared<const FsmHookList>(hooks);
}

// Calls the hooks in order, up to the first missing one. The list is held for the whole
// run: a hook may take another transition, which replaces the machine's stored lists.
void runHooks(FsmHookListPtr hooks, std::initializer_list<Value> args) {
  // A new machine has no stored exit hooks, so its first transition arrives here with null.
  if (!hooks) return;
  for (const Function* f : *hooks) {
    if (!f) return;
    f->call(CallArgs(args.begin(), args.size()));
  }
}

// Writes each hook list once, so that a list shared by a row and the stored exit hooks is
// one record in the image too.
class ListWriter {
 public:
  Value write(const FsmHookListPtr& hooks) {
    if (!hooks) return {};
    // The key is the list's address, not its content: two equal lists made separately stay two
    // records.
    auto [it, fresh] = written_.try_emplace(hooks.get());
    if (fresh) {
      it->second = Table::make();
      for (const Function* f : *hooks) {
        // Cutting at the null entry matches runHooks, so the reloaded list calls the same hooks:
        // {f, null, g} is stored as {f}.
        if (!f) break;
        it->second->push(Value(f));
      }
    }
    return Value(it->second);
  }

 private:
  std::map<const FsmHookList*, TablePtr> written_;
};

// Reads stored hook lists; one stored record gives one shared list.
class ListReader {
 public:
  FsmHookListPtr read(const Value& stored, const char* what) {
    if (stored.isNil()) return nullptr;
    const TablePtr& t = stored.asTable();
    if (!t) {
      logWarning("FSM: the stored ", what, " are not a list of hooks; they are taken as none");
      return nullptr;
    }
    // An address identifies a table only while that table lives, so one reader serves a single
    // loadFields call.
    auto [it, fresh] = read_.try_emplace(t.get());
    if (fresh) {
      FsmHookList hooks;
      for (size_t i = 1, n = t->length(); i <= n; ++i) {
        const Function* f = t->at(i).asFunction();
        if (!f) {
          logWarning("FSM: the stored ", what, " hold ", t->at(i).toString(),
                     " where a hook belongs; the list ends there");
          break;
        }
        hooks.push_back(f);
      }
      // Caching the shortened list too means that a bad record used in several places is warned
      // about once.
      it->second = shareList(hooks);
    }
    return it->second;
  }

 private:
  std::map<const Table*, FsmHookListPtr> read_;
};

}  // namespace

const ClassInfo& FSM::classInfoStatic() {
  static const ClassInfo* info = classes().add(
      ClassInfo{CLASS_ID,
                "FSM",
                nullptr,
                [] { return std::make_shared<FSM>(); },
                {std::string(TRANS_TBL.name), std::string(CURRENT_STATE.name),
                 std::string(USER_DATA.name), std::string(CURRENT_STATE_END_CALLBACKS.name)}});
  return *info;
}

namespace {
// Known from the start, so that an image can be read before any machine was made.
[[maybe_unused]] const ClassInfo& kRegistered = FSM::classInfoStatic();
}  // namespace

// The initial state is entered without a transition: no exit hooks are stored, even if a row leads
// into it.
FSM::FSM(const std::vector<FsmRow>& transitionTable, Value initState, Value userData)
    : currentState_(std::move(initState)) {
  for (const FsmRow& row : transitionTable) {
    if (row.from.isNil() || row.to.isNil()) {
      logWarning("FSM: a transition from ", row.from.toString(), " to ", row.to.toString(),
                 " names no state; it is left out");
      continue;
    }
    setTransition(row.from, row.to, Transition{shareList(row.begin), shareList(row.end)});
  }
  userData_.set(std::move(userData));
}

std::shared_ptr<FSM> FSM::create(const std::vector<FsmRow>& transitionTable, Value initState,
                                 Value userData) {
  return std::make_shared<FSM>(transitionTable, std::move(initState), std::move(userData));
}

// Keeps one entry per from state and one record per pair. Rows (A, B), (A, C), (B, A) give two
// entries: A with B and C, and B with A.
void FSM::setTransition(const Value& from, const Value& to, Transition t) {
  FromState* entry = nullptr;
  for (auto& f : transTbl_)
    if (f.state == from) entry = &f;
  // The pointer is taken after the append, since growing the vector may move its elements.
  if (!entry) entry = &transTbl_.emplace_back(FromState{from, {}});
  for (auto& [state, record] : entry->to) {
    if (state == to) {
      record = std::move(t);
      return;
    }
  }
  entry->to.emplace_back(to, std::move(t));
}

// The result points into transTbl_ and is good only until the table changes.
const FSM::Transition* FSM::find(const Value& from, const Value& to) const {
  for (const auto& f : transTbl_) {
    if (!(f.state == from)) continue;
    for (const auto& [state, record] : f.to)
      if (state == to) return &record;
    // From states are unique, so no later entry could hold the pair.
    return nullptr;
  }
  return nullptr;
}

bool FSM::hasTransition(const Value& from, const Value& to) const {
  return find(from, to) != nullptr;
}

Value FSM::gotoState(const Value& nextState, const Value& nextStateUserData) {
  logDebug("Current state: ", currentState_.toString());
  logDebug("To state: ", nextState.toString());
  const Transition* t = find(currentState_, nextState);
  if (!t) {
    logWarning("WARNING: Unexpected from state(", currentState_.toString(), ") to state(",
               nextState.toString(), ").");
    // A refused move leaves currentEnd_ in place, so those exit hooks still run at the next
    // accepted transition.
    return currentState_;
  }
  // Copies: the hooks may take further transitions while they run.
  FsmHookListPtr begin = t->begin;
  // Moving empties currentEnd_, so an exit hook that takes another transition does not run the
  // same exit hooks again.
  FsmHookListPtr leaving = std::move(currentEnd_);
  Value data = userData();
  runHooks(leaving, {data});
  currentState_ = nextState;
  currentEnd_ = t->end;
  // The state and its exit hooks are in place before this call, so a begin hook may itself call
  // gotoState and leave the new state properly.
  runHooks(begin, {data, nextStateUserData});
  // This can differ from nextState: if a begin hook of A to B moves on to C, the outer call
  // returns C.
  return currentState_;
}

void FSM::saveFields(Table& out) const {
  ListWriter lists;
  auto table = Table::make();
  for (const auto& from : transTbl_) {
    auto row = Table::make();
    for (const auto& [to, record] : from.to) {
      auto stored = Table::make();
      BEGIN_CALLBACKS.set(*stored, lists.write(record.begin));
      END_CALLBACKS.set(*stored, lists.write(record.end));
      row->set(to, stored);
    }
    table->set(from.state, row);
  }
  TRANS_TBL.set(out, table);
  CURRENT_STATE.set(out, currentState_);
  USER_DATA.set(out, userData());
  // The same writer as for the rows is needed here; a new one would store a second copy of a list
  // that a row already wrote.
  CURRENT_STATE_END_CALLBACKS.set(out, lists.write(currentEnd_));
}

// Exit hooks are dropped without being run.
void FSM::clearFields() {
  transTbl_.clear();
  currentState_ = Value();
  userData_.set(Value());
  currentEnd_.reset();
}

void FSM::loadFields(const Table& in) {
  ListReader lists;
  // setTransition adds to what is there, so old rows would otherwise mix with the loaded ones.
  transTbl_.clear();
  Value stored = TRANS_TBL.raw(in);
  if (const TablePtr& table = stored.asTable()) {
    for (const auto& [from, rowValue] : table->entries()) {
      const TablePtr& row = rowValue.asTable();
      if (!row) {
        logWarning("FSM: the stored transitions from ", from.toString(),
                   " are not a record; they are left out");
        continue;
      }
      for (const auto& [to, recordValue] : row->entries()) {
        const TablePtr& record = recordValue.asTable();
        if (!record) {
          logWarning("FSM: the stored transition from ", from.toString(), " to ", to.toString(),
                     " is not a record; it is left out");
          continue;
        }
        // A record without hooks yields null lists, which runHooks accepts.
        setTransition(from, to,
                      Transition{lists.read(BEGIN_CALLBACKS.get(*record), "begin hooks"),
                                 lists.read(END_CALLBACKS.get(*record), "end hooks")});
      }
    }
  } else if (!stored.isNil()) {
    logWarning("FSM: the stored transition table is not a record; the machine has no rows");
  }
  currentState_ = CURRENT_STATE.get(in);
  userData_.set(USER_DATA.get(in));
  // Reading through the same reader makes currentEnd_ share the row's list again. No hook runs
  // during a load.
  currentEnd_ = lists.read(CURRENT_STATE_END_CALLBACKS.get(in), "exit hooks");
}

}  // namespace quop
