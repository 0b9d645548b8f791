// How a user component passes through an image: its type, update function, record, named
// functions and data blob; and the hook through which a loaded actor gets its pawn and
// controller bound to the rebuilt component.
#pragma once

namespace quop {

// The actor module defines this function (functions().define) while it is set up. A load
// calls it as (part, component) for the actor component of a game object (the first user
// component whose type lies from AI_TYPE_START to AI_TYPE_END): first with the record's
// `pawn`, then with its `controller`, each only when present. It re-binds the part with
// `recreate(component)`: references back to the component cannot be restored by the load
// itself. Without a definition the parts stay unbound.
inline constexpr const char* ACTOR_REBIND_HOOK = "actor.recreateBindings";

}  // namespace quop
