// GridSnapManager: the editor's position grid and angle step. It snaps the box of an object
// being placed or dragged onto the grid, turns the pointer's rotation steps into a snapped
// rotation, and draws the grid over the view while position snapping is on. One record for
// the whole program: leaving and entering the editor keeps the settings.
#pragma once

#include <optional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/gfx/render.h"

namespace quop {

// The size of the drawn grid: the design screen.
inline constexpr int EDITOR_VIEW_WIDTH = 1024;
inline constexpr int EDITOR_VIEW_HEIGHT = 768;

namespace GridSnapManager {

void enablePosition(bool enable);
bool isEnablePosition();
void enableAngle(bool enable);
bool isEnableAngle();
// Spacings in world units (50 at start) and the angle step in radians (pi / 6 at start).
void setGridX(double x);
double getGridX();
void setGridY(double y);
double getGridY();
void setGridAngle(double angle);
double getGridAngle();

// With position snapping on, the point moved so that the box edge nearer to the grid line at
// or before it lies on that line (the left or top edge on a tie goes to the other one); an
// absent size counts as 64. The point itself while snapping is off, or while a spacing is
// not above 0.
Vec2 snapPosition(Vec2 position, std::optional<double> objectWidth = std::nullopt,
                  std::optional<double> objectHeight = std::nullopt);
// The rotation a corner drag starts from.
void setSnapBaseAngle(double baseAngle);
// Adds the step to the drag's summed rotation and gives the rotation to apply: the sum
// floored to the angle step while angle snapping is on, the sum itself otherwise.
double snapAngle(double deltaAngle);
double getSnapBaseAngle();

// One line of the drawn grid, in world units.
struct GridLine {
  Vec2 from, to;
  Color color;
  double thickness = 1;
};
// The lines draw() draws now, over the view from the camera node's position: the vertical
// ones first. None while position snapping is off.
std::vector<GridLine> gridLines();
// Draws gridLines() through the context's current (world) transform, at that depth.
void draw(RenderContext& ctx, int worldZ);

}  // namespace GridSnapManager
}  // namespace quop
