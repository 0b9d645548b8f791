/*
 * Runs the setup of one level module after another, then defines the init functions of the camera
 * and background components under names. It keeps no state of its own, so what it registers lives
 * with the modules and the functions it calls.
 */
#include "level/level_setup.h"

#include "engine/scene/user_component.h"
#include "engine/scene/value.h"
#include "level/background_components.h"
#include "level/camera_area.h"
#include "level/camera_tour.h"
#include "level/editor_object.h"
#include "level/follow_camera.h"
#include "level/game_arbiter.h"
#include "level/parallax_backdrop.h"

namespace quop {

void setupLevel() {
  setupGameArbiter();
  setupFollowCamera();
  setupCameraTour();
  setupCameraArea();
  setupEditorObject();
  setupParallaxBackdrop();
  setupBackgroundComponents();
  // The editor's component chooser adds a kind through its init function, by name.
  defineBoundFunction("initCameraAnchorComponent", initCameraAnchorComponent);
  // Each string repeats the identifier beside it letter for letter. If the string alone changed, a
  // lookup by the old name would no longer find the function defined here.
  defineBoundFunction("initCameraAreaComponent", initCameraAreaComponent);
  defineBoundFunction("initCameraTriggerComponent", initCameraTriggerComponent);
  defineBoundFunction("initBackgroundRotationComponent", initBackgroundRotationComponent);
  defineBoundFunction("initBackgroundSwingComponent", initBackgroundSwingComponent);
  defineBoundFunction("initBackgroundKeyframeComponent", initBackgroundKeyframeComponent);
  defineBoundFunction("initBackgroundAnimationPlayerComponent",
                      initBackgroundAnimationPlayerComponent);
  defineBoundFunction("initBackgroundLoopFaderComponent", initBackgroundLoopFaderComponent);
  defineBoundFunction("initParticleChangerComponent", initParticleChangerComponent);
}

}  // namespace quop
