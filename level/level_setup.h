// The level runtime's setup: GameArbiter's functions by name, the follow camera, the camera
// tour and anchors, the camera areas, the editor-object receivers, the backdrop and the
// background components, each with its permanent ids.
#pragma once

namespace quop {

// Calling it again changes nothing.
void setupLevel();

}  // namespace quop
