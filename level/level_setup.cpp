#include "level/level_setup.h"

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
}

}  // namespace quop
