// Explore mode: the level stops under a light mask and the player pans the camera over it
// within the level's camera bounds, by mouse, by finger or with the arrow keys, which
// accelerate. The HUD's explore lever enters and leaves it.
#pragma once

#include <optional>

#include "engine/base/geometry.h"
#include "engine/base/handle.h"

namespace quop {

class EventReceiver;
class Node;
struct Event;

inline constexpr const char* MAP_USED_EVENT = "Map_Used";
// Seconds the lever takes to swing.
inline constexpr double EXPLORE_LEVER_TIME = 0.3;
// Pointer pans: camera units per pixel and fixed step.
inline constexpr double EXPLORE_MOUSE_FACTOR = 50;
inline constexpr double EXPLORE_TOUCH_FACTOR = 70;
// Key pan: the speed at rest, its growth (itself growing by this much per second) and its
// limit, per axis, in camera units per second.
inline constexpr double EXPLORE_KEY_SPEED = 300;
inline constexpr double EXPLORE_KEY_ACCEL = 500;
inline constexpr double EXPLORE_KEY_MAX_SPEED = 1500;

// The camera bounds as explore mode reads them on entry: the edges the view may not cross.
struct ExploreBounds {
  double l = 0, t = 0, r = 0, b = 0;
};

// The top-left corner `p` of a view w x h kept within the bounds (the top over the bottom,
// the right over the left when they are closer than the view); without bounds only the
// bottom is kept above `lowerBoundary`.
Vec2 clampExploreCamera(Vec2 p, const std::optional<ExploreBounds>& bounds, double w, double h,
                        double lowerBoundary);

// The pan record of the HUD while explore mode runs.
struct ExploreLogic {
  bool dragged = false;
  double lastX = 0, lastY = 0;
  Handle<Node> camera;
  std::optional<ExploreBounds> bounds;
  double accel = EXPLORE_KEY_ACCEL;
  Vec2 vel{EXPLORE_KEY_SPEED, EXPLORE_KEY_SPEED};
  bool isMovingRight = false, isMovingLeft = false, isMovingUp = false, isMovingDown = false;
  Vec2 diffVec{};
  bool move = false;
  Handle<EventReceiver> input;  // on the HUD's node while the mode runs
};

// Starts explore mode (the HUD's explore button); nothing while it runs already.
void enterExploreMode();
// Ends it (the end-explore button, explore mode's back keys); nothing when it is not on.
void exitExploreMode();
// From an entry until the matching exit.
bool isExploring();
// Set while the lever swings: the back keys and the HUD's explore key do nothing.
bool explorerControlLock();
// The node that carries the key pan while the mode runs (outside the level scene), or null.
Node* explorerNode();
// Explore mode's key map, on top of the key-handler stack while the mode runs.
void onControllerExplorer(const Event& event);
// One update of the key pan (the explorer node's component runs it).
void explorerKeyPanStep();

}  // namespace quop
