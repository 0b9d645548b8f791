/*
 * Keeps a value together with its declared type and checks one against the other on assignment.
 * create() and set() go through checkType() before the value reaches the holder; loadFields()
 * stores what the record contains without that check. The holder sorts a value into a weak or a
 * strong slot, and its get() turns whatever has vanished into nothing, so saving, printing and
 * reading all see the same resolved value. The readers at the end let callers treat a plain field
 * and a typed parameter in a record alike.
 */
#include "core/user_data_desc.h"

#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/field.h"

namespace quop {
namespace {

bool isPrimitiveTypename(const Value& t) {
  const std::string& s = t.asText();
  return t.isText() && (s == "string" || s == "boolean" || s == "number");
}

// In checkType() this id matches from either side: as the declared type or as the component's own
// type.
bool isWildcard(const Value& t) { return t.isNumber() && t.asNumber() == WILDCARD_TYPE; }

}  // namespace

// At most one of the three slots is filled, because set() clears them all first. An expired weak
// pointer fails to lock and falls through to value_, which is empty in that case.
Value ValueHolder::get() const {
  if (auto t = weakTable_.lock()) return Value(t);
  if (auto i = weakInstance_.lock()) return Value(i);
  // A referenced object that is gone reads as nothing.
  if (value_.isObject() && !value_.asObject()) return {};
  return value_;
}

// While weak, a record or instance whose last owner is the passed value is gone once that value is
// destroyed, so someone else must own it.
void ValueHolder::set(Value v) {
  weakTable_.reset();
  weakInstance_.reset();
  value_ = Value();
  if (weak_ && v.isTable())
    weakTable_ = v.asTable();
  else if (weak_ && v.isInstance())
    weakInstance_ = v.asInstance();
  else
    value_ = std::move(v);
}

void ValueHolder::setWeak(bool weak) {
  if (weak == weak_) return;
  // The local copy is a strong reference that carries the value across the switch. weak_ must
  // change before set() runs, since set() picks the slot by it.
  Value current = get();
  weak_ = weak;
  set(std::move(current));
}

namespace {
// The stored fields: the value in a holder record (under 0), the type name and the step.
constexpr Field<TablePtr> VALUE_CONTAINER{"valueContainer"};
constexpr Field<Value> TYPENAME{"typename"};
constexpr Field<Value> STEP{"step"};
}  // namespace

// The local static registers the class once, on the first call. The factory makes a blank
// parameter of type "nil" for loadFields() to fill.
const ClassInfo& UserDataDesc::classInfoStatic() {
  static const ClassInfo* info = classes().add(ClassInfo{
      CLASS_ID, "UserDataDesc", nullptr, [] { return std::make_shared<UserDataDesc>(Key{}); }});
  return *info;
}

namespace {
// Known from the start, so that an image can be read before any parameter was made.
[[maybe_unused]] const ClassInfo& kRegistered = UserDataDesc::classInfoStatic();
}  // namespace

std::string UserDataDesc::typeDisplayName(const Value& t) {
  if (t.isNumber()) {
    if (auto name = getUserComponentName(static_cast<int>(t.asInt()))) return *name;
  }
  return t.toString();
}

// The kind of the value decides which test applies. The number 5 passes for "number" and fails
// without a log line for "string"; it also fails for the wildcard id, which admits only engine
// objects. Nothing passes for every type.
bool UserDataDesc::checkType(const Value& v, const Value& t) {
  switch (v.kind()) {
    case Value::Kind::Nil:
      return true;
    case Value::Kind::Text:
      return t.isText() && t.asText() == "string";
    case Value::Kind::Boolean:
      return t.isText() && t.asText() == "boolean";
    case Value::Kind::Number:
      return t.isText() && t.asText() == "number";
    case Value::Kind::Object: {
      EngineObject* object = v.asObject();
      if (!object) return true;  // a reference to something gone is nothing
      auto* component = v.asComponent();
      // Nodes and game objects have no component type.
      Value own = component ? Value(component->type()) : Value();
      // For a node or game object `own` is nothing, so only a wildcard `t` lets it pass.
      if (isWildcard(t) || isWildcard(own) || (own.isNumber() && own == t)) return true;
      logWarning("checkType failed. Expected ", typeDisplayName(t), " but got ",
                 typeDisplayName(own));
      return false;
    }
    default:
      return true;  // functions, records and instances are not checked
  }
}

std::shared_ptr<UserDataDesc> UserDataDesc::create(const Value& value, const Value& typeName) {
  Value t = typeName.isNil() ? Value(Value::kindName(value.kind())) : typeName;
  if (!checkType(value, t)) return nullptr;
  auto desc = std::make_shared<UserDataDesc>(Key{});
  desc->typename_ = std::move(t);
  // The holder is weak from the start: the parameter alone does not keep a record or instance
  // alive.
  desc->valueContainer_.set(value);
  return desc;
}

std::string UserDataDesc::toString() const {
  std::string value = get().toString();
  if (isPrimitiveTypename(typename_)) return value;
  return typeDisplayName(typename_) + ": " + value;
}

void UserDataDesc::set(const Value& v) {
  if (!checkType(v, typename_))
    throw ProgrammingError("Incompatible type of value assigned for UserDataDesc. Exepcted " +
                           typeDisplayName(typename_));
  valueContainer_.set(v);
}

void UserDataDesc::saveFields(Table& out) const {
  auto container = Table::make();
  // The resolved value is written, so a reference that has vanished is stored as nothing.
  container->set(Value(0), get());
  VALUE_CONTAINER.set(out, container);
  TYPENAME.set(out, typename_);
  if (step_) STEP.set(out, *step_);
}

void UserDataDesc::loadFields(const Table& in) {
  Value t = TYPENAME.get(in);
  if (t.isText() || t.isNumber()) {
    typename_ = t;
  } else {
    if (!t.isNil())
      logWarning("UserDataDesc: a stored type name of kind ", Value::kindName(t.kind()),
                 " is ignored");
    // With this type a later set() refuses texts, numbers and booleans.
    typename_ = Value("nil");
  }
  Value step = STEP.get(in);
  if (step.isNumber())
    step_ = step.asNumber();
  else if (!step.isNil())
    logWarning("UserDataDesc: a stored step that is not a number is ignored: ", step.toString());
  Value value;
  // A missing holder and one of the wrong kind both read as null here; the second test tells them
  // apart, so that only the wrong kind is logged.
  if (TablePtr container = VALUE_CONTAINER.get(in))
    value = container->get(Value(0));
  else if (VALUE_CONTAINER.in(in))
    logWarning("UserDataDesc: the stored value holder is not a record; the value is empty");
  valueContainer_.setWeak(true);
  valueContainer_.set(std::move(value));
}

// A parameter whose reference is gone yields nothing, just like a missing field, so the typed
// readers below fall back in both cases.
Value paramValue(const Table& record, std::string_view key) {
  Value v = record.get(key);
  if (auto param = v.asInstanceOf<UserDataDesc>()) return param->get();
  return v;
}

// Nothing is converted: a field holding the text "3" gives the fallback.
double paramNumber(const Table& record, std::string_view key, double fallback) {
  Value v = paramValue(record, key);
  return v.isNumber() ? v.asNumber() : fallback;
}

bool paramBool(const Table& record, std::string_view key, bool fallback) {
  Value v = paramValue(record, key);
  return v.isBool() ? v.asBool() : fallback;
}

}  // namespace quop
