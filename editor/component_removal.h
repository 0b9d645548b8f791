// Taking a component off the inspected object from its roll-up's remove button: the roll-up
// lets its observers go, the component leaves its object and the pane shows what is left.
#pragma once

#include <memory>

namespace quop {

class Component;
class GameObject;
class InspectorRollup;

// Removes `component` (the roll-up's own one, not merely the first of its type) from its
// object, after `rollup` let its observers go, and makes the roll-up's pane rebuild for the
// object it inspects. A removal record is handed to the undo provider first. Nothing of the
// roll-up may be used after this call: the pane has cleaned it up.
void removeComponent(InspectorRollup& rollup, Component& component);

// A new component of `type` added to the object (a fixture on `body`, which may be null),
// or null for a kind that cannot be made so (logged). The component is bare: its caller
// fills it.
Component* addComponentOfType(GameObject& object, int type, Component* body = nullptr);

}  // namespace quop
