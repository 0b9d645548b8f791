/*
 * Turns a node's position and scale into the transforms that carry world and HUD units to target
 * pixels. Attaching a camera hands the director two free functions that look up the current
 * camera, target size and display metrics on each call, so a resize or camera switch needs no new
 * registration. visibleWorld inverts worldView and isVisible tests boxes against the result, so
 * culling follows the view mapping.
 */
#include "engine/gfx/camera.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/gfx/display_metrics.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/platform.h"
#include "engine/scene/transform.h"

namespace quop {
namespace {
// Size of what the game draws onto; nothing when there is no target yet.
bool targetSize(double& w, double& h) {
  ALLEGRO_BITMAP* t = platform().target();
  if (!t) return false;
  w = al_get_bitmap_width(t);
  h = al_get_bitmap_height(t);
  return w > 0 && h > 0;
}
}  // namespace

Camera::Camera(double width, double height) : Component(TYPE) { setSize(width, height); }

void Camera::setSize(double width, double height) {
  // The negated comparisons refuse NaN as well as 0 and below. One bad side replaces both, so
  // width_ and height_ stay finite and above 0, as the divisions in worldView and currentHudView
  // need.
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
    logWarning("Camera: refused the view size ", width, " x ", height, "; using 1024 x 768");
    width = 1024;
    height = 768;
  }
  width_ = width;
  height_ = height;
}

double Camera::zoom() const {
  Node* n = node();
  Transform* t = n ? n->transform() : nullptr;
  double z = t ? t->scale().x : 1;
  // A zoom of 0 would leave worldView without an inverse for visibleWorld.
  return z > 0 && std::isfinite(z) ? z : 1;
}

void Camera::setZoom(double z) {
  Node* n = node();
  if (Transform* t = n ? n->transform() : nullptr) t->setScale(z);
}

Affine Camera::worldView(double tw, double th) const {
  if (!(tw > 0) || !(th > 0)) {
    tw = width_;
    th = height_;
  }
  const DisplayMetrics& dm = displayMetrics();
  double units = dm.levelMapping() ? 1.0 : dm.rootScaleRatio();
  Node* n = node();
  Vec2 topLeft = n ? n->position() : Vec2{};
  Vec2 centre = topLeft + Vec2(width_ / 2, height_ / 2);
  // The product below applies right to left. With a 1024-wide view at x 0, a 2048-wide target,
  // units 1 and zoom 0.5, world x 0 becomes -512 from the centre, then -512 * 0.5 * 2 = -512, then
  // 512 on the target.
  double z = zoom();
  // The zoom works about the middle of the view.
  return Affine::translate(tw / 2, th / 2) * Affine::scale(z * tw / width_, z * th / height_) *
         Affine::translate(-centre.x, -centre.y) * Affine::scale(units, units);
}

Box Camera::visibleWorld(double tw, double th) const {
  if (!(tw > 0) || !(th > 0)) {
    tw = width_;
    th = height_;
  }
  Affine inv = worldView(tw, th).inverse();
  Vec2 a = inv.apply({0, 0}), b = inv.apply({tw, th});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool Camera::isVisible(const Box& w, double tw, double th) const {
  Box v = visibleWorld(tw, th);
  // Boxes that only touch the view's edge count as visible, and a box with swapped corners is
  // accepted.
  return std::max(w.x1, w.x2) >= v.x1 && std::min(w.x1, w.x2) <= v.x2 &&
         std::max(w.y1, w.y2) >= v.y1 && std::min(w.y1, w.y2) <= v.y2;
}

void Camera::onAttached() { installViewTransforms(); }

Camera* currentCamera() {
  Node* n = director().cameraNode();
  GameObject* go = n ? n->gameObject() : nullptr;
  return go ? go->get<Camera>() : nullptr;
}

Affine currentWorldView() {
  double tw = 0, th = 0;
  bool sized = targetSize(tw, th);
  if (Camera* cam = currentCamera()) return sized ? cam->worldView(tw, th) : cam->worldView();
  const DisplayMetrics& dm = displayMetrics();
  double s = dm.levelMapping() ? 1.0 : dm.rootScaleRatio();
  return Affine::scale(s, s);
}

Affine currentHudView() {
  double s = displayMetrics().hudScaleRatio();
  double kx = 1, ky = 1, tw = 0, th = 0;
  // A window resized after start-up stretches the HUD with the world.
  if (Camera* cam = currentCamera();
      cam && !displayMetrics().levelMapping() && targetSize(tw, th)) {
    // A 1280-pixel target under a 1024-wide camera gives kx 1.25.
    kx = tw / cam->width();
    ky = th / cam->height();
  }
  return Affine::scale(s * kx, s * ky);
}

void installViewTransforms() {
  director().worldViewProvider = currentWorldView;
  director().hudViewProvider = currentHudView;
}

}  // namespace quop
