/*
 * Adapts a plain component function to the engine's call form: it unpacks the first argument and
 * returns an empty value.
 */
#include "level/bound_functions.h"

#include "engine/user_component.h"
#include "engine/value.h"

namespace quop {

const Function* defineBoundFunction(std::string_view name, void (*fn)(UserComponent&)) {
  return functions().define(name, [fn](CallArgs args) -> Value {
    if (auto* comp = arg(args, 0).asComponentOf<UserComponent>()) fn(*comp);
    return {};
  });
}

}  // namespace quop
