// The background animations a decoration of a level description may carry, one field each:
// `rotate` (degrees a second), `swing` (degrees, with `wait` [min, max] and `time`), `fade`
// ([alpha min, alpha max] on 0 to 255, with `time`), `keyframe` ([shortest, longest] pass
// through the picture's frames, with `wait`), `nodeanim` ([min, max] wait between plays of
// the node animation `anim`, or once with `oneshot`) and `particles` (changes a second of the
// music notes its emitter sprays).
#pragma once

#include "tools/levels/level_source.h"

namespace quop {
class Node;
}

namespace quop::levels {

// Adds to the decoration's node the background components its entry asks for.
void animateDecoration(Node& decoration, const Entry& entry);

}  // namespace quop::levels
