// Dynamic values and records: designer fields, run-time state that levels store,
// the save record and typed parameters are all Values and Tables.
#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/base/handle.h"

namespace quop {

class Table;
class Instance;
struct Function;
struct ClassInfo;
class Node;
class GameObject;
class Component;

using TablePtr = std::shared_ptr<Table>;
using InstancePtr = std::shared_ptr<Instance>;
using ObjectRef = Handle<EngineObject>;

class Value {
 public:
  enum class Kind : uint8_t { Nil, Boolean, Number, Text, Table, Function, Object, Instance };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(double d) : v_(d) {}
  Value(float d) : v_(static_cast<double>(d)) {}
  // (clang-format 14 would break the requires clauses apart)
  // clang-format off
  template <std::integral T>
    requires(!std::is_same_v<T, bool>)
  Value(T i) : v_(static_cast<double>(i)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(TablePtr t);
  Value(const Function* f);
  Value(ObjectRef o);
  Value(EngineObject* o);
  template <class T>
    requires(std::is_base_of_v<EngineObject, T> && !std::is_same_v<T, EngineObject>)
  Value(T* o) : Value(static_cast<EngineObject*>(o)) {}
  template <class T>
    requires(std::is_base_of_v<EngineObject, T>)
  Value(const Handle<T>& h) : Value(ObjectRef(h)) {}
  // Any other pointer would silently turn into a boolean.
  template <class T>
    requires(!std::is_base_of_v<EngineObject, T> && !std::is_same_v<std::remove_cv_t<T>, Function> &&
             !std::is_same_v<std::remove_cv_t<T>, char>)
  Value(T*) = delete;
  Value(InstancePtr i);
  template <class T>
    requires std::is_base_of_v<Instance, T>
  Value(std::shared_ptr<T> i) : Value(InstancePtr(std::move(i))) {}
  // clang-format on

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNil() const { return kind() == Kind::Nil; }
  bool isBool() const { return kind() == Kind::Boolean; }
  bool isNumber() const { return kind() == Kind::Number; }
  bool isText() const { return kind() == Kind::Text; }
  bool isTable() const { return kind() == Kind::Table; }
  bool isFunction() const { return kind() == Kind::Function; }
  bool isObject() const { return kind() == Kind::Object; }
  bool isInstance() const { return kind() == Kind::Instance; }
  // Nothing and false are false; everything else is true.
  bool truthy() const;

  bool asBool(bool fallback = false) const {
    const bool* b = std::get_if<bool>(&v_);
    return b ? *b : fallback;
  }
  double asNumber(double fallback = 0.0) const {
    const double* d = std::get_if<double>(&v_);
    return d ? *d : fallback;
  }
  int64_t asInt(int64_t fallback = 0) const;
  std::string asText() const;  // empty text for other kinds; by value, like asTable()
  std::string_view textOr(std::string_view fallback) const {
    const std::string* t = std::get_if<std::string>(&v_);
    return t ? std::string_view(*t) : fallback;
  }
  // By value: a reference into a temporary Value would dangle.
  TablePtr asTable() const;  // null for other kinds
  const Function* asFunction() const;
  // The engine object, or null for other kinds and for objects that are gone.
  EngineObject* asObject() const;
  Node* asNode() const;
  GameObject* asGameObject() const;
  Component* asComponent() const;
  template <class T>
  T* asComponentOf() const {
    return dynamic_cast<T*>(asComponent());
  }
  const ObjectRef* objectRef() const;
  InstancePtr asInstance() const;
  template <class T>
  std::shared_ptr<T> asInstanceOf() const {
    return std::dynamic_pointer_cast<T>(asInstance());
  }

  // Primitives compare by value, records, instances, functions and objects by identity.
  friend bool operator==(const Value& a, const Value& b);
  size_t hash() const;
  // Short text form for log lines ("nil", "true", "3.5", "table: 0x..", ...).
  std::string toString() const;
  static const char* kindName(Kind k);

 private:
  std::variant<std::monostate, bool, double, std::string, TablePtr, const Function*, ObjectRef,
               InstancePtr>
      v_;
};

// Hash and equality that also take a text view, so that a record's index is searched by a
// field name without making a Value of it (a text hashes as its view does).
struct ValueHash {
  using is_transparent = void;
  size_t operator()(const Value& v) const { return v.hash(); }
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
struct ValueEqual {
  using is_transparent = void;
  bool operator()(const Value& a, const Value& b) const { return a == b; }
  bool operator()(const Value& a, std::string_view b) const { return a.isText() && a.textOr({}) == b; }
  bool operator()(std::string_view a, const Value& b) const { return b.isText() && b.textOr({}) == a; }
};

// A record: fields by text or number key in a stable (insertion) order. Setting a field
// to nothing removes it. Compared by identity; may carry a class.
class Table : public std::enable_shared_from_this<Table> {
 public:
  Table() = default;
  static TablePtr make() { return std::make_shared<Table>(); }
  // A list record {1: a, 2: b, ...}.
  static TablePtr list(std::initializer_list<Value> items);
  static TablePtr list(const std::vector<Value>& items);

  Value get(const Value& key) const;
  bool has(const Value& key) const;
  void set(const Value& key, Value value) { setField(Value(key), std::move(value)); }
  void set(Value&& key, Value value) { setField(std::move(key), std::move(value)); }
  void remove(const Value& key) { set(key, Value()); }

  // Typed reads with a fallback for a missing field or a field of another kind.
  double getNumber(std::string_view key, double fallback = 0.0) const;
  bool getBool(std::string_view key, bool fallback = false) const;
  std::string getText(std::string_view key, std::string_view fallback = {}) const;
  TablePtr getTable(std::string_view key) const;
  // The field's record, created (and stored) when absent or of another kind.
  TablePtr ensureTable(std::string_view key);
  // The field under a text key as it is stored, or null; read at once (a write may move it).
  const Value* lookup(std::string_view key) const;
  // Sets the field under a text key (nothing removes it), without making the key again
  // when the field is there.
  void setText(std::string_view key, Value value);
  // The same two, trying the field at `slot` first and leaving in `slot` where the field was
  // found: a reader of one field in records of one layout finds it at once, and a record
  // whose fields moved is searched as usual.
  const Value* lookup(std::string_view key, size_t& slot) const;
  void setText(std::string_view key, Value value, size_t& slot);

  // The sequence part: fields 1..n without a gap.
  size_t length() const;
  void push(Value v) { set(Value(static_cast<double>(length() + 1)), std::move(v)); }
  Value at(size_t oneBased) const { return get(Value(static_cast<double>(oneBased))); }
  std::vector<Value> listValues() const;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear();
  const std::vector<std::pair<Value, Value>>& entries() const { return entries_; }
  // Room for n fields, for a reader that knows how many are coming.
  void reserve(size_t n) { entries_.reserve(n); }

  // How many holds the record has on each of its keys: two once it keeps an index of them.
  int holdsPerKey() const { return indexed_ ? 2 : 1; }

  const ClassInfo* classInfo() const { return class_; }
  void setClassInfo(const ClassInfo* c) { class_ = c; }

 private:
  // Small records are searched in order; an index is kept once they grow past this.
  static constexpr size_t kLinearLimit = 16;
  static constexpr size_t npos = SIZE_MAX;
  size_t find(const Value& key) const;
  size_t findText(std::string_view key) const;
  size_t findText(std::string_view key, size_t& slot) const;
  void setField(Value&& key, Value value);

  std::vector<std::pair<Value, Value>> entries_;
  std::unordered_map<Value, size_t, ValueHash, ValueEqual> index_;
  bool indexed_ = false;
  const ClassInfo* class_ = nullptr;
  // Fields 1..n are known present: appending to a list does not count it again.
  mutable size_t lengthHint_ = 0;
};

using CallArgs = std::span<const Value>;
using NativeFn = std::function<Value(CallArgs)>;

// A function that components and records can hold: registered once under a unique name.
struct Function {
  std::string name;
  NativeFn fn;
  Value call(CallArgs args) const { return fn ? fn(args) : Value(); }
  Value operator()(std::initializer_list<Value> args) const {
    return call(CallArgs(args.begin(), args.size()));
  }
};

// Argument access for native functions: a missing argument reads as nothing.
inline const Value& arg(CallArgs args, size_t i) {
  static const Value kNil;
  return i < args.size() ? args[i] : kNil;
}

// Every function that can be held by a component or a record, by name. Entries live
// as long as the program; defining a name again replaces its body and keeps its entry.
class FunctionRegistry {
 public:
  const Function* define(std::string_view name, NativeFn fn);
  const Function* find(std::string_view name) const;
  size_t size() const { return functions_.size(); }

 private:
  std::deque<Function> functions_;
  std::unordered_map<std::string, Function*> byName_;
};
FunctionRegistry& functions();

// Calls the function registered under `name`; nothing happens (and nothing is returned)
// when there is none.
Value callByName(std::string_view name, std::initializer_list<Value> args);

// A class whose instances can be held in values and stored in images.
struct ClassInfo {
  int64_t id = 0;  // fixed permanent id, part of the image format
  std::string name;
  const ClassInfo* base = nullptr;
  std::function<InstancePtr()> factory;
  bool isSubclassOf(const ClassInfo& other) const;
  // The fields an image stores of an instance, in this order; when empty, whatever
  // saveFields writes is stored.
  std::vector<std::string> storedFields = {};
  // A class that stores itself its own way instead of field by field (the typed
  // parameter): `saveStep` gives the value that stands for an instance in an image and
  // `restoreStep` puts that value back into a fresh instance made by `factory`.
  std::function<Value(const Instance&)> saveStep = nullptr;
  std::function<void(Instance&, const Value&)> restoreStep = nullptr;
  bool hasOwnSaveStep() const { return saveStep && restoreStep; }
};

// Base of the game's stored classes (pawns, controllers, state machines, items ...).
class Instance : public std::enable_shared_from_this<Instance> {
 public:
  virtual ~Instance() = default;
  virtual const ClassInfo& classInfo() const = 0;
  // The stored fields, written into / read from a record by the image codec.
  virtual void saveFields(Table& out) const {}
  virtual void loadFields(const Table& in) {}
  // Drops every value the instance holds: a load that fails calls it on the instances it
  // made, so that cycles through their fields are freed too.
  virtual void clearFields() {}
  // Calls `fn` on each value the instance holds strongly (by value or by shared pointer),
  // each as often as it holds it: a load frees cycles through instances that list them.
  // Listing nothing is always safe; listing a value held weakly is not.
  virtual void forEachHeld(const std::function<void(const Value&)>& fn) const {}
  bool isA(const ClassInfo& c) const { return classInfo().isSubclassOf(c); }
};

class ClassRegistry {
 public:
  // Registers a class; a second class under the same id or name is a programming error.
  const ClassInfo* add(ClassInfo info);
  const ClassInfo* findById(int64_t id) const;
  const ClassInfo* findByName(std::string_view name) const;
  std::vector<const ClassInfo*> all() const;

 private:
  std::deque<ClassInfo> classes_;
  std::unordered_map<int64_t, ClassInfo*> byId_;
  std::unordered_map<std::string, ClassInfo*> byName_;
};
ClassRegistry& classes();

}  // namespace quop
