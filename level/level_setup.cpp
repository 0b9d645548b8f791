#include "level/level_setup.h"

#include "engine/user_component.h"
#include "engine/value.h"
#include "level/background_components.h"
#include "level/bound_functions.h"
#include "level/camera_area.h"
#include "level/camera_tour.h"
#include "level/editor_object.h"
#include "level/follow_camera.h"
#include "level/game_arbiter.h"
#include "level/parallax_backdrop.h"

namespace quop {
namespace {

// The editor's component chooser adds a kind through its init function, by name.
void defineInit(const char* name, void (*init)(UserComponent&)) { defineBoundFunction(name, init); }

}  // namespace

void setupLevel() {
  setupGameArbiter();
  setupFollowCamera();
  setupCameraTour();
  setupCameraArea();
  setupEditorObject();
  setupParallaxBackdrop();
  setupBackgroundComponents();
  defineInit("initCameraAnchorComponent", initCameraAnchorComponent);
  defineInit("initCameraAreaComponent", initCameraAreaComponent);
  defineInit("initCameraTriggerComponent", initCameraTriggerComponent);
  defineInit("initBackgroundRotationComponent", initBackgroundRotationComponent);
  defineInit("initBackgroundSwingComponent", initBackgroundSwingComponent);
  defineInit("initBackgroundKeyframeComponent", initBackgroundKeyframeComponent);
  defineInit("initBackgroundAnimationPlayerComponent", initBackgroundAnimationPlayerComponent);
  defineInit("initBackgroundLoopFaderComponent", initBackgroundLoopFaderComponent);
  defineInit("initParticleChangerComponent", initParticleChangerComponent);
}

}  // namespace quop
