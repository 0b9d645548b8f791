// The camera tour that shows a level before play: one timed action that jumps to the first
// waypoint, runs the tour-start callback, then flies from waypoint to waypoint and back to
// the first, round and round, until all actions are suppressed (a tap); then the tour-end
// callback runs and the follow camera takes over. Also the camera anchor, the marker whose
// fields say in which order the tour visits it and how the camera leaves it.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/field.h"
#include "engine/scene/value.h"

namespace quop {

class Node;
class UserComponent;

// The fields of a camera anchor's record (designer fields, some typed numbers). The zoom
// record the tour fills in for a waypoint has the fields of core/visual_actions.h.
namespace camera_anchor_fields {
inline constexpr Field<double> INDEX{"index"};
inline constexpr Field<bool> IS_SMOOTH{"isSmooth"};
inline constexpr Field<bool> NEED_SCALE{"needScale"};
inline constexpr Field<double> SCALE_RATIO_OFFSET{"scaleRatioOffset"};
inline constexpr Field<double> IDLE_TIME{"idleTime"};
inline constexpr Field<double> S_TIME_RATIO{"STimeRatio"};
}  // namespace camera_anchor_fields

// One stop of the tour: the camera position (top-left of the view) to show, and for an
// anchor its component's record (shared) and a zoom record that the tour fills in.
struct CameraWaypoint {
  Vec2 position;
  TablePtr extraData;  // null for the corners of a bounding box
  TablePtr scaleType;  // null for the corners of a bounding box
};

// Pauses the follow camera, builds the tour and pushes it. Without waypoints there is
// nothing to fly over: both callbacks run in the next two updates and play begins.
void startCameraTour(Node& cameraNode, std::vector<CameraWaypoint> waypoints,
                     std::function<void()> startCallback, std::function<void()> completeCallback);

// The anchor's record (index 1, isSmooth, needScale, scaleRatioOffset, idleTime,
// STimeRatio) and functions: hidden in play, its index as text and a red circle in the
// editor. The object must carry a text drawer.
void initCameraAnchorComponent(UserComponent& comp);
// True exactly when a's index is below b's.
bool cameraAnchorNodeCompare(Node& a, Node& b);
// The anchor component of a node, or null.
UserComponent* cameraAnchorOf(Node& node);

// Registers the anchor's functions and their permanent ids. Calling it again changes nothing.
void setupCameraTour();

}  // namespace quop
