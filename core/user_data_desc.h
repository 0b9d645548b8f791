// Typed parameters: a value that a designer may edit inside a user component's record, or a
// typed reference to another object's component. The declared type travels with the value
// (the editor shows a parameter by it), and the value is held weakly, so that a reference
// never keeps a component alive.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/field.h"
#include "engine/scene/value.h"

namespace quop {

// One slot (index 0 when stored). While weak, records and instances in it are held without
// keeping them alive; engine objects are never owned (a handle); numbers, booleans, texts
// and functions never vanish.
class ValueHolder {
 public:
  // The value, or nothing once a weakly held value or a referenced object is gone.
  Value get() const;
  void set(Value v);
  bool isWeak() const { return weak_; }
  void setWeak(bool weak);

 private:
  Value value_;
  std::weak_ptr<Table> weakTable_;
  std::weak_ptr<Instance> weakInstance_;
  bool weak_ = true;
};

class UserDataDesc : public Instance {
 public:
  // The permanent class id under which images name the class.
  static constexpr int64_t CLASS_ID = 1000;
  // The class, in the class registry from the start of the program.
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  // A new parameter, or null when `value` fails the type check. `typeName` is a text
  // ("number", "boolean", "string", "function", ...) or a user component type id; nothing
  // takes the kind of `value`.
  static std::shared_ptr<UserDataDesc> create(const Value& value, const Value& typeName = {});

  // Whether `v` fits `typeName`. A component of another type also logs
  // "checkType failed. Expected <name> but got <name>".
  static bool checkType(const Value& v, const Value& typeName);
  // The display name of a type id, or the type name itself as text.
  static std::string typeDisplayName(const Value& typeName);

  // The value for "string", "boolean" and "number"; else "<type name>: <value>".
  std::string toString() const;
  Value get() const { return valueContainer_.get(); }
  // Stores `v` after the type check; a value that fails throws ProgrammingError and the old
  // value stays. Nothing always passes and empties the slot.
  void set(const Value& v);
  const Value& getTypename() const { return typename_; }
  void setStep(double step) { step_ = step; }
  double getStep() const { return step_.value_or(1.0); }

  // Around every save of a node tree: the holder owns its value while the image is written.
  void onBeginPersistence() { valueContainer_.setWeak(false); }
  void onEndPersistence() { valueContainer_.setWeak(true); }
  bool holdsWeakly() const { return valueContainer_.isWeak(); }

  // Stored fields: "valueContainer" (a record with the value at 0), "typename", and "step"
  // only when one was set. A loaded parameter holds its value weakly again.
  void saveFields(Table& out) const override;
  void loadFields(const Table& in) override;

  // Construction goes through create() (and the class factory for loads).
  struct Key {
    explicit Key() = default;
  };
  explicit UserDataDesc(Key) {}

 private:
  ValueHolder valueContainer_;
  Value typename_{"nil"};
  std::optional<double> step_;
};

// A record field as the designer set it: the value a typed parameter holds, or the plain
// value. The typed reads fall back for a missing field or one of another kind.
Value paramValue(const Table& record, std::string_view key);
double paramNumber(const Table& record, std::string_view key, double fallback = 0);
bool paramBool(const Table& record, std::string_view key, bool fallback = false);
// The same through a kind's declared field.
template <class F>
requires std::same_as<F, Field<double>>
double paramNumber(const Table& record, const F& field, double fallback = 0) {
  return paramNumber(record, field.name, fallback);
}
template <class F>
requires std::same_as<F, Field<bool>>
bool paramBool(const Table& record, const F& field, bool fallback = false) {
  return paramBool(record, field.name, fallback);
}
// Stores a typed parameter as a designer field, for the designer to edit.
template <class F>
requires requires(const F& f) { Value(f.name); }
void setParameter(Table& record, const F& field, Value parameter) {
  record.set(Value(field.name), std::move(parameter));
}

}  // namespace quop
