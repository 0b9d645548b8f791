// The level runtime's functions bound to components: registered once under their name (level
// files name them by permanent id), called by the engine with the component alone.
#pragma once

#include <string_view>

namespace quop {

struct Function;
class UserComponent;

// Registers `name` as a call of `fn` with the component it is given; a call without a user
// component does nothing.
const Function* defineBoundFunction(std::string_view name, void (*fn)(UserComponent&));

}  // namespace quop
