/*
 * Implements the dynamic value that carries data between scripts and the engine, the table built
 * from such values, and the registries of functions and classes. A table keeps its fields in
 * insertion order in one vector; small ones are searched from the front, larger ones through a
 * hash index that maps each key to its position. Each change to the vector must therefore keep the
 * index and the length hint in step. The registries hand out pointers to their entries and refresh
 * an entry in place when it is registered again, so pointers held elsewhere stay good.
 */
#include "engine/scene/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop {

// A null pointer leaves the value nil, here and in the constructors below. toString depends on it,
// as it dereferences a function or an instance without a null test.
Value::Value(TablePtr t) {
  if (t) v_ = std::move(t);
}
Value::Value(const Function* f) {
  if (f) v_ = f;
}
// Tests the cell and not the object, so a reference whose object has been released can still be an
// Object value; asObject then gives null.
Value::Value(ObjectRef o) {
  if (o.cell()) v_ = std::move(o);
}
Value::Value(EngineObject* o) {
  if (o) v_ = ObjectRef(o);
}
Value::Value(InstancePtr i) {
  if (i) v_ = std::move(i);
}

// Only nil and false are untrue; the number 0 and an empty text count as true, as in Lua.
bool Value::truthy() const {
  if (isNil()) return false;
  if (isBool()) return std::get<bool>(v_);
  return true;
}

// Converting a double outside the range of int64_t is undefined behaviour, so NaN, infinities and
// anything beyond 9.2e18 either way give the fallback. The rest is cut towards zero: 2.9 becomes 2
// and -2.9 becomes -2.
int64_t Value::asInt(int64_t fallback) const {
  if (!isNumber()) return fallback;
  double d = std::get<double>(v_);
  if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18) return fallback;
  return static_cast<int64_t>(d);
}
std::string Value::asText() const { return isText() ? std::get<std::string>(v_) : std::string(); }
TablePtr Value::asTable() const {
  static const TablePtr kNone;
  return isTable() ? std::get<TablePtr>(v_) : kNone;
}
const Function* Value::asFunction() const {
  return isFunction() ? std::get<const Function*>(v_) : nullptr;
}
EngineObject* Value::asObject() const {
  return isObject() ? std::get<ObjectRef>(v_).get() : nullptr;
}
const ObjectRef* Value::objectRef() const {
  return isObject() ? &std::get<ObjectRef>(v_) : nullptr;
}
// The static_cast is valid only after the kind test. Null means another kind of value, another
// kind of object or a released one; the two functions below work alike.
Node* Value::asNode() const {
  EngineObject* o = asObject();
  return o && o->objectKind() == EngineObject::Kind::Node ? static_cast<Node*>(o) : nullptr;
}
GameObject* Value::asGameObject() const {
  EngineObject* o = asObject();
  return o && o->objectKind() == EngineObject::Kind::GameObject ? static_cast<GameObject*>(o)
                                                                : nullptr;
}
Component* Value::asComponent() const {
  EngineObject* o = asObject();
  return o && o->objectKind() == EngineObject::Kind::Component ? static_cast<Component*>(o)
                                                               : nullptr;
}
InstancePtr Value::asInstance() const {
  static const InstancePtr kNone;
  return isInstance() ? std::get<InstancePtr>(v_) : kNone;
}

// Values of different kinds are never equal, so the number 1 and the text "1" are two keys.
// Tables, functions and instances compare by identity, not by content.
bool operator==(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::Nil:
      return true;
    case Value::Kind::Boolean:
      return std::get<bool>(a.v_) == std::get<bool>(b.v_);
    case Value::Kind::Number:
      return std::get<double>(a.v_) == std::get<double>(b.v_);
    case Value::Kind::Text:
      return std::get<std::string>(a.v_) == std::get<std::string>(b.v_);
    case Value::Kind::Table:
      return std::get<TablePtr>(a.v_) == std::get<TablePtr>(b.v_);
    case Value::Kind::Function:
      return std::get<const Function*>(a.v_) == std::get<const Function*>(b.v_);
    case Value::Kind::Object:
      return std::get<ObjectRef>(a.v_) == std::get<ObjectRef>(b.v_);
    case Value::Kind::Instance:
      return std::get<InstancePtr>(a.v_) == std::get<InstancePtr>(b.v_);
  }
  return false;
}

// Must agree with operator==, because the table's index uses both: equal values need equal hashes.
// Whatever compares by identity is hashed by its address.
size_t Value::hash() const {
  switch (kind()) {
    case Kind::Nil:
      return 0;
    case Kind::Boolean:
      return std::get<bool>(v_) ? 1 : 2;
    case Kind::Number: {
      double d = std::get<double>(v_);
      if (d == 0) d = 0;  // +0 and -0 are one key
      return std::hash<double>()(d);
    }
    case Kind::Text:
      // Hashed as a view because findText searches the index with a bare string_view, and both
      // have to give the same hash.
      return std::hash<std::string_view>()(std::get<std::string>(v_));
    case Kind::Table:
      return std::hash<const void*>()(std::get<TablePtr>(v_).get());
    case Kind::Function:
      return std::hash<const void*>()(std::get<const Function*>(v_));
    case Kind::Object:
      // The cell identifies the reference even when the object itself is gone, so the hash does
      // not depend on the object being alive.
      return std::hash<const void*>()(std::get<ObjectRef>(v_).cell());
    case Kind::Instance:
      return std::hash<const void*>()(std::get<InstancePtr>(v_).get());
  }
  return 0;
}

const char* Value::kindName(Kind k) {
  switch (k) {
    case Kind::Nil:
      return "nil";
    case Kind::Boolean:
      return "boolean";
    case Kind::Number:
      return "number";
    case Kind::Text:
      return "string";
    case Kind::Table:
      return "table";
    case Kind::Function:
      return "function";
    case Kind::Object:
      return "userdata";
    case Kind::Instance:
      return "instance";
  }
  return "?";
}

std::string Value::toString() const {
  char buf[64];
  switch (kind()) {
    case Kind::Nil:
      return "nil";
    case Kind::Boolean:
      return std::get<bool>(v_) ? "true" : "false";
    case Kind::Number: {
      double d = std::get<double>(v_);
      // Whole numbers below 1e15 print all their digits with no point or exponent, so 3.0 gives
      // "3". Others get 14 significant digits, which hides rounding noise: 0.1 + 0.2 gives "0.3".
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", d);
      else
        std::snprintf(buf, sizeof buf, "%.14g", d);
      return buf;
    }
    case Kind::Text:
      return std::get<std::string>(v_);
    case Kind::Table:
      std::snprintf(buf, sizeof buf, "table: %p", static_cast<const void*>(asTable().get()));
      return buf;
    case Kind::Function:
      return "function: " + asFunction()->name;
    case Kind::Object: {
      EngineObject* o = asObject();
      return o ? o->describe() : "userdata: (released)";
    }
    case Kind::Instance:
      return "instance of " + asInstance()->classInfo().name;
  }
  return "?";
}

TablePtr Table::list(std::initializer_list<Value> items) {
  auto t = make();
  for (const auto& v : items) t->push(v);
  return t;
}
TablePtr Table::list(const std::vector<Value>& items) {
  auto t = make();
  for (const auto& v : items) t->push(v);
  return t;
}

// Gives the position in entries_, or npos. A position holds only until the next erase, which moves
// later fields down.
size_t Table::find(const Value& key) const {
  if (!indexed_) {
    // Keys are texts or numbers nearly always: compare those without the general equality.
    const size_t n = entries_.size();
    if (key.isText()) return findText(key.textOr({}));
    if (key.isNumber()) {
      const double number = key.asNumber();
      for (size_t i = 0; i < n; ++i) {
        const Value& k = entries_[i].first;
        if (k.isNumber() && k.asNumber() == number) return i;
      }
      return npos;
    }
    for (size_t i = 0; i < n; ++i)
      if (entries_[i].first == key) return i;
    return npos;
  }
  auto it = index_.find(key);
  return it == index_.end() ? npos : it->second;
}

size_t Table::findText(std::string_view text) const {
  if (indexed_) {
    auto it = index_.find(text);
    return it == index_.end() ? npos : it->second;
  }
  // By view: asText() would copy the key and every text it is compared with.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    const Value& k = entries_[i].first;
    if (k.isText() && k.textOr({}) == text) return i;
  }
  return npos;
}

// `slot` is the caller's memory of where the key stood last. A slot of 3 hits at once in any
// record with the key at 3; if it stands at 5, the search finds it and the slot becomes 5. A miss
// leaves the slot as it was, and a wrong slot costs only time.
size_t Table::findText(std::string_view key, size_t& slot) const {
  // A key stands once in a record: the field at the slot under this name is the one.
  if (slot < entries_.size()) {
    const Value& k = entries_[slot].first;
    if (k.isText() && k.textOr({}) == key) return slot;
  }
  const size_t i = findText(key);
  if (i != npos) slot = i;
  return i;
}

const Value* Table::lookup(std::string_view key, size_t& slot) const {
  const size_t i = findText(key, slot);
  return i == npos ? nullptr : &entries_[i].second;
}

// Overwrites an existing field in place. A nil value has to erase and a new key has to be
// appended, so both go to setField; the slot is not moved to an appended field, and the next
// look-up searches for it.
void Table::setText(std::string_view key, Value value, size_t& slot) {
  if (!value.isNil()) {
    if (const size_t i = findText(key, slot); i != npos) {
      entries_[i].second = std::move(value);
      return;
    }
  }
  setField(Value(key), std::move(value));
}

// Without a slot of the caller's: a slot past the end is never tried, only searched.
const Value* Table::lookup(std::string_view key) const {
  size_t none = npos;
  return lookup(key, none);
}

void Table::setText(std::string_view key, Value value) {
  size_t none = npos;
  setText(key, std::move(value), none);
}

Value Table::get(const Value& key) const {
  size_t i = find(key);
  return i == npos ? Value() : entries_[i].second;
}

bool Table::has(const Value& key) const { return find(key) != npos; }

// Keeps each key once and in insertion order: a known key is overwritten where it stands, a new
// one goes to the end, and a nil value erases the field. A nil key is ignored.
void Table::setField(Value&& key, Value value) {
  if (key.isNil()) return;
  if (value.isNil()) {
    size_t pos = find(key);
    if (pos == npos) return;
    if (key.isNumber()) lengthHint_ = 0;  // a gap may have opened below the hint
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    if (indexed_) {
      index_.erase(key);
      // The fields behind the erased one have moved down by one: erasing position 2 of 5 turns the
      // former 3 and 4 into 2 and 3.
      for (size_t i = pos; i < entries_.size(); ++i) index_[entries_[i].first] = i;
    }
    return;
  }
  if (indexed_) {
    // One look-up for a new key: the index entry is made first and points at the end.
    auto [it, fresh] = index_.try_emplace(key, entries_.size());
    if (!fresh) {
      entries_[it->second].second = std::move(value);
      return;
    }
    // If the append fails, the new index entry would point past the end of entries_, so it is
    // taken out again before the exception goes on.
    try {
      entries_.emplace_back(std::move(key), std::move(value));
    } catch (...) {
      index_.erase(it);
      throw;
    }
    return;
  }
  if (size_t pos = find(key); pos != npos) {
    entries_[pos].second = std::move(value);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(value));
  if (entries_.size() > kLinearLimit) {
    // Room for what the reader reserved, so that a long record is not hashed again and
    // again as it grows.
    index_.reserve(std::max(entries_.capacity(), entries_.size() * 2));
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    // Erasing fields later does not undo this, even below the limit; clear() does.
    indexed_ = true;
  }
}

double Table::getNumber(std::string_view key, double fallback) const {
  const Value* v = lookup(key);
  return v ? v->asNumber(fallback) : fallback;
}
bool Table::getBool(std::string_view key, bool fallback) const {
  const Value* v = lookup(key);
  return v ? v->asBool(fallback) : fallback;
}
// A value of another kind counts as missing: a number 5 under the key gives the fallback, not "5".
std::string Table::getText(std::string_view key, std::string_view fallback) const {
  const Value* v = lookup(key);
  return v && v->isText() ? v->asText() : std::string(fallback);
}
TablePtr Table::getTable(std::string_view key) const {
  const Value* v = lookup(key);
  return v ? v->asTable() : nullptr;
}
// A field that holds something other than a table is replaced by the new one. The caller shares
// the returned table with the record, so what it adds shows up there.
TablePtr Table::ensureTable(std::string_view key) {
  TablePtr t = getTable(key);
  if (!t) {
    t = make();
    set(Value(key), t);
  }
  return t;
}

// Counts the keys 1, 2, 3 and so on up to the first gap, so keys 1, 2, 3 and 5 give 3. Counting
// resumes at the hint, which is sound because erasing a number key sets it back to 0; once 4 is
// added, it goes on from 3 and gives 5.
size_t Table::length() const {
  size_t n = lengthHint_;
  while (has(Value(static_cast<double>(n + 1)))) ++n;
  lengthHint_ = n;
  return n;
}

std::vector<Value> Table::listValues() const {
  std::vector<Value> out;
  size_t n = length();
  out.reserve(n);
  for (size_t i = 1; i <= n; ++i) out.push_back(at(i));
  return out;
}

// All four go together: an index or a hint left over would describe fields that are gone.
void Table::clear() {
  entries_.clear();
  index_.clear();
  indexed_ = false;
  lengthHint_ = 0;
}

namespace {
// The key of a look-up by text: one buffer per thread, reused, so that finding a function by
// its name makes no string once the buffer has grown to the longest name asked for.
const std::string& lookupKey(std::string_view name) {
  // The returned reference holds only until the next call on this thread, so use it at once, as
  // the two finds below do.
  thread_local std::string key;
  key.assign(name);
  return key;
}
}  // namespace

// Defining a name again swaps the native function inside the existing entry, so components that
// already hold the pointer call the new one.
const Function* FunctionRegistry::define(std::string_view name, NativeFn fn) {
  auto it = byName_.find(lookupKey(name));
  if (it != byName_.end()) {
    it->second->fn = std::move(fn);
    return it->second;
  }
  functions_.push_back(Function{std::string(name), std::move(fn)});
  // This pointer goes to callers and into the map, so functions_ must not move its elements as it
  // grows.
  Function* f = &functions_.back();
  byName_.emplace(f->name, f);
  return f;
}

const Function* FunctionRegistry::find(std::string_view name) const {
  auto it = byName_.find(lookupKey(name));
  return it == byName_.end() ? nullptr : it->second;
}

FunctionRegistry& functions() {
  static FunctionRegistry registry;
  return registry;
}

// An unknown name gives nil, which the caller cannot tell from a function that returned nil.
Value callByName(std::string_view name, std::initializer_list<Value> args) {
  const Function* f = functions().find(name);
  return f ? f->call(CallArgs(args.begin(), args.size())) : Value();
}

// A class counts as a subclass of itself. Ids are compared too, so a different ClassInfo object
// with the same id also matches.
bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base)
    if (c == &other || c->id == other.id) return true;
  return false;
}

// Id and name must both be new or both belong to one entry. With id 7 named "A" in place, adding 7
// "A" refreshes it, while 7 "B" or 8 "A" throws.
const ClassInfo* ClassRegistry::add(ClassInfo info) {
  auto byId = byId_.find(info.id);
  auto byName = byName_.find(info.name);
  if (byId != byId_.end() && byName != byName_.end() && byId->second == byName->second) {
    // Setting a module up again: keep the entry, refresh what it points at.
    ClassInfo* c = byId->second;
    c->base = info.base;
    c->factory = std::move(info.factory);
    c->storedFields = std::move(info.storedFields);
    c->saveStep = std::move(info.saveStep);
    c->restoreStep = std::move(info.restoreStep);
    return c;
  }
  if (byId != byId_.end() || byName != byName_.end())
    throw ProgrammingError(concat("Duplicated class: ", info.id, ", name: ", info.name));
  classes_.push_back(std::move(info));
  // Both maps and the callers keep this address, so classes_ has to leave its elements in place as
  // it grows.
  ClassInfo* c = &classes_.back();
  byId_.emplace(c->id, c);
  byName_.emplace(c->name, c);
  return c;
}

const ClassInfo* ClassRegistry::findById(int64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}
const ClassInfo* ClassRegistry::findByName(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}
std::vector<const ClassInfo*> ClassRegistry::all() const {
  std::vector<const ClassInfo*> out;
  for (const auto& c : classes_) out.push_back(&c);
  return out;
}

ClassRegistry& classes() {
  static ClassRegistry registry;
  return registry;
}

}  // namespace quop
