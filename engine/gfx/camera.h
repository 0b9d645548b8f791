// The camera component and the view transforms. The camera's node position is the top-left
// corner of the view in camera units (screen pixels, world x the root scale ratio; world
// units in level-mapping mode), its node scale the zoom (below 1 shows more). The director's
// world view maps world units through the camera of its camera node to the target; the HUD
// view maps HUD units by the HUD scale ratio.
#pragma once

#include "engine/base/geometry.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/component.h"

namespace quop {

class Camera : public Component {
 public:
  static constexpr int TYPE = GC_CAMERA_TYPE;
  explicit Camera(double width = 1024, double height = 768);

  // The view's size in camera units.
  double width() const { return width_; }
  double height() const { return height_; }
  void setSize(double width, double height);
  // The node's scale; 1 when it has none or a scale that is not above 0.
  double zoom() const;
  void setZoom(double z);

  // World units to target pixels, for a target of tw x th pixels (0: the view's size).
  Affine worldView(double tw = 0, double th = 0) const;
  // The part of the world in view, in world units.
  Box visibleWorld(double tw = 0, double th = 0) const;
  // Culling: false when the world box lies wholly outside the view.
  bool isVisible(const Box& worldBox, double tw = 0, double th = 0) const;

  void onAttached() override;

 private:
  double width_ = 1024, height_ = 768;
};

// The camera of the director's camera node (its first camera component), or null.
Camera* currentCamera();
// Installs the director's world and HUD view providers (done when a camera is attached).
void installViewTransforms();
// The views as the providers give them, for the current target.
Affine currentWorldView();
Affine currentHudView();

}  // namespace quop
