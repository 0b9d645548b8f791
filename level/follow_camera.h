// The follow camera: a user component on the camera node that keeps the hero in view. Each
// update it aims the view at the hero with one second of horizontal look-ahead, follows him
// vertically outside a dead band, keeps the view inside the level's camera bounds and writes
// whole-number positions. The camera node's position is the top-left of the view, in world
// units in level-mapping mode and in screen pixels otherwise.
#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/field.h"
#include "engine/scene/value.h"

namespace quop {

class Node;
class UserComponent;

// The fields of the follow camera's record, and of a camera bounds record {l, t, r, b} (the
// camera areas make them).
namespace camera_spring_fields {
inline constexpr Field<bool> PAUSE{"pause"};
inline constexpr Field<double> CAMERA_MULTIPLIER{"cameraMultiplier"};
inline constexpr Field<double> LAST_VELOCITY_X{"lastVelocityX"};
inline constexpr Field<TablePtr> CURRENT_POSITION{"currentPosition"};
inline constexpr Field<TablePtr> BOUNDS{"bounds"};
}  // namespace camera_spring_fields
namespace camera_bounds_fields {
inline constexpr Field<double> LEFT{"l"};
inline constexpr Field<double> TOP{"t"};
inline constexpr Field<double> RIGHT{"r"};
inline constexpr Field<double> BOTTOM{"b"};
}  // namespace camera_bounds_fields

// The multiplier at which one update closes the whole horizontal gap: the rate never goes
// beyond it, so that a long lag (the camera held at a bound) cannot overshoot.
double cameraMultiplierCap();

// Adds the component with {pause = false, cameraMultiplier = 0, lastVelocityX = 0,
// currentPosition = (0, 0)}, no bounds, and its per-update function.
void installCameraSpring(Node& cameraNode);
void uninstallCameraSpring(Node& cameraNode);
// The component on the node, or null.
UserComponent* cameraSpring(Node& cameraNode);
void pauseCamera(Node& cameraNode, bool isPause);
bool isCameraPaused(Node& cameraNode);
// Multiplier and last velocity back to 0, the stored position to where the node stands.
void resetCamera(Node& cameraNode);
// The bounds record {l, t, r, b} (held, not copied), or null for none. Bounds first.
void setCameraBounds(TablePtr bounds, Node& cameraNode);
TablePtr cameraBounds(Node& cameraNode);
// The title's panning: 100 units per second to the right. Nothing in the game installs it.
void installTitleCameraPanning(Node& cameraNode);
void uninstallTitleCameraPanning(Node& cameraNode);

// One update of the follow camera (its per-update function).
void updateCameraSpring(UserComponent& comp);

// The view's width and height in camera-position units, and whether the camera works in
// world units (level-mapping mode).
double cameraViewWidth();
double cameraViewHeight();
bool cameraInWorldUnits();
// The camera position that puts a world point in the middle of the view.
Vec2 cameraPositionCentredOn(Vec2 world);

// Registers the camera's functions. Calling it again changes nothing.
void setupFollowCamera();

}  // namespace quop
