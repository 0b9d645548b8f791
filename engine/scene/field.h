// Typed names of record fields. A component kind declares each field of its record once,
//   inline constexpr Field<bool> STARTED{"started"};
// and reads and writes it through that name (STARTED.get(record), STARTED.set(record, true)),
// so that a misspelt key fails to compile instead of making a new field. The record stays a
// Table: stored files do not change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/value.h"

namespace quop {

template <class T>
struct Field {
  static_assert(std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, int> ||
                    std::is_same_v<T, std::string> || std::is_same_v<T, TablePtr> ||
                    std::is_same_v<T, Value>,
                "a record field is a boolean, a number, a text, a record or any value");

  std::string_view name;
  // Where the field stood in the record last read or written through this name. Records of
  // one kind are laid out alike, so it is nearly always where the next one has it; the key
  // there is compared before the slot is used, so a record of another layout is merely
  // searched. The game runs on one thread.
  mutable size_t slot = 0;

  constexpr explicit Field(std::string_view n) : name(n) {}

  // The field's value; `fallback` when it is missing or of another kind.
  T get(const Table& t, T fallback = T{}) const {
    const Value* v = t.lookup(name, slot);
    if constexpr (std::is_same_v<T, bool>) {
      return v ? v->asBool(fallback) : fallback;
    } else if constexpr (std::is_same_v<T, double>) {
      return v ? v->asNumber(fallback) : fallback;
    } else if constexpr (std::is_same_v<T, int>) {
      return static_cast<int>(v ? v->asNumber(fallback) : static_cast<double>(fallback));
    } else if constexpr (std::is_same_v<T, std::string>) {
      return v && v->isText() ? v->asText() : fallback;
    } else if constexpr (std::is_same_v<T, TablePtr>) {
      auto r = v ? v->asTable() : nullptr;
      return r ? r : fallback;
    } else {
      return v && !v->isNil() ? *v : fallback;
    }
  }
  T get(const TablePtr& t, T fallback = T{}) const { return t ? get(*t, fallback) : fallback; }

  void set(Table& t, T v) const { t.setText(name, Value(std::move(v)), slot); }
  void set(const TablePtr& t, T v) const {
    if (t) set(*t, std::move(v));
  }

  // True when the record holds the field (of any kind).
  bool in(const Table& t) const { return t.lookup(name, slot) != nullptr; }
  bool in(const TablePtr& t) const { return t && in(*t); }
  // Removes the field.
  void clear(Table& t) const { t.remove(Value(name)); }
  void clear(const TablePtr& t) const {
    if (t) clear(*t);
  }
  // The record the field holds, made (in place of anything else) when there is none.
  TablePtr ensure(Table& t) const requires std::is_same_v<T, TablePtr> {
    return t.ensureTable(name);
  }
  // The field's value as it is stored, whatever its kind.
  Value raw(const Table& t) const {
    const Value* v = t.lookup(name, slot);
    return v ? *v : Value();
  }
  Value raw(const TablePtr& t) const { return t ? raw(*t) : Value(); }
};

}  // namespace quop
