// The parallax backdrop behind a level (and behind the title and credits scenes): a stack of
// horizontally tiled layers, each scrolling at its own fraction of the camera's motion and
// drifting by itself, placed every update from the camera's position. The backdrop node and
// its tiles carry the editor-object receivers, so the designer can pick it in the editor.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/field.h"

namespace quop {

class Node;
class UserComponent;

// The fields of the backdrop's record (its layers and the scale of the display), and of each
// layer's record.
namespace backdrop_fields {
inline constexpr Field<TablePtr> SCROLLERS{"scrollers"};
inline constexpr Field<double> SCALE_RATIO{"scaleRatio"};
inline constexpr Field<double> SPEED_PERCENT_X{"speedPercentX"};
inline constexpr Field<double> SPEED_PERCENT_Y{"speedPercentY"};
inline constexpr Field<double> OFFSET_X{"offsetx"};
inline constexpr Field<double> OFFSET_Y{"offsety"};
inline constexpr Field<double> SELF_SPEED_X{"selfSpeedX"};
inline constexpr Field<double> WIDTH{"width"};
}  // namespace backdrop_fields

// One layer, back to front in a backdrop's list.
struct ScrollerLayerDesc {
  // A bitmap-source description when it ends in ".yaml" (as written), else a prefab file.
  std::string filename;
  double speedx = 0;  // 0 keeps the layer still on the screen, 1 moves it with the level
  double speedy = 0;
  double offsetx = 0;                // shift of the tiling
  double offsety = 0;                // the layer's y with the camera at y 0
  std::optional<double> width;       // the tile width; measured from the file when absent
  std::optional<double> selfspeedx;  // drift in units per second
};

// The backdrop node (z -1000), not yet in any scene. A layer whose file cannot be loaded or
// whose width is not above 0 is left out with a log line.
std::unique_ptr<Node> createParallaxScroller_V2(const std::vector<ScrollerLayerDesc>& descInfo);
// Frees a backdrop its caller has detached.
void destroyParallaxScroller(std::unique_ptr<Node> scrollerNode);
// Places every tile of the backdrop from the camera's position (its per-update function).
void updateParallaxScroller(UserComponent& comp);
// The number of tiles a layer of that width gets, in the build's units.
int parallaxTileCount(double width, double speedx);

// Registers the backdrop's update function and its permanent id. Calling it again changes
// nothing.
void setupParallaxBackdrop();

}  // namespace quop
