/*
 * Keeps one settings record behind free functions and derives the snapped positions and angles
 * from it by floored division. Position snapping and the drawn grid hang on the same tests, so
 * they come and go together. A rotation drag needs an order of calls: setSnapBaseAngle first, then
 * snapAngle for each pointer step, because the running sum lives in the record between calls.
 */
#include "editor/grid_snap.h"

#include <cmath>
#include <numbers>

#include "core/module_state.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace quop::GridSnapManager {
namespace {

constexpr double kMissingSize = 64;
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 0.5f};
constexpr Color kRed{1, 0, 0, 0.5f};

struct State {
  double gridX = 50;
  double gridY = 50;
  double gridAngle = std::numbers::pi / 6;
  double baseAngle = 0;
  bool enabledPosition = false;
  bool enabledAngle = false;
};
State& state() { return resettableState<State>("editor.gridSnap"); }

// The remainder of a floored division: from 0 up to the step, for negative values too.
double floorMod(double v, double step) { return v - std::floor(v / step) * step; }

// One axis: the edge with the smaller remainder goes back onto its grid line.
double snapAxis(double centre, double size, double step) {
  // With centre 130, size 64 and step 50 the edges are 98 and 162 with remainders 48 and 12, so
  // the high edge goes back to 150 and the centre to 118. When the size is a multiple of the step
  // the remainders match, and either edge gives the same centre.
  const double low = centre - size / 2, high = centre + size / 2;
  if (floorMod(low, step) < floorMod(high, step)) return std::floor(low / step) * step + size / 2;
  return std::floor(high / step) * step - size / 2;
}

// The axes red and thick, every coordinate that is a multiple of 5 thick.
GridLine lineAt(Vec2 from, Vec2 to, double coordinate) {
  // Zero is tested first: it is a multiple of 5 too and would come out grey.
  if (coordinate == 0) return {from, to, kRed, 2};
  if (std::fmod(coordinate, 5.0) == 0) return {from, to, kGrey, 2};
  return {from, to, kGrey, 1};
}

}  // namespace

void enablePosition(bool enable) { state().enabledPosition = enable; }
bool isEnablePosition() { return state().enabledPosition; }
void enableAngle(bool enable) { state().enabledAngle = enable; }
bool isEnableAngle() { return state().enabledAngle; }
void setGridX(double x) { state().gridX = x; }
double getGridX() { return state().gridX; }
void setGridY(double y) { state().gridY = y; }
double getGridY() { return state().gridY; }
void setGridAngle(double angle) { state().gridAngle = angle; }
double getGridAngle() { return state().gridAngle; }

Vec2 snapPosition(Vec2 position, std::optional<double> objectWidth,
                  std::optional<double> objectHeight) {
  const State& s = state();
  // A spacing of 0 has no grid to snap to.
  if (!s.enabledPosition || !(s.gridX > 0) || !(s.gridY > 0)) return position;
  return {snapAxis(position.x, objectWidth.value_or(kMissingSize), s.gridX),
          snapAxis(position.y, objectHeight.value_or(kMissingSize), s.gridY)};
}

void setSnapBaseAngle(double baseAngle) { state().baseAngle = baseAngle; }
double getSnapBaseAngle() { return state().baseAngle; }

double snapAngle(double deltaAngle) {
  State& s = state();
  // The sum is stored unsnapped, because storing the floored value would lose steps smaller than
  // the angle step. At pi / 6 (about 0.524), three steps of 0.2 from 0 return 0, 0 and then 0.524.
  s.baseAngle += deltaAngle;
  if (!s.enabledAngle || !(s.gridAngle > 0)) return s.baseAngle;
  return std::floor(s.baseAngle / s.gridAngle) * s.gridAngle;
}

std::vector<GridLine> gridLines() {
  const State& s = state();
  std::vector<GridLine> lines;
  if (!s.enabledPosition || !(s.gridX > 0) || !(s.gridY > 0)) return lines;
  Node* camera = director().cameraNode();
  const Vec2 c = camera ? camera->position() : Vec2{};
  // The first line is the one at or before the camera: at a spacing of 50, x = 130 gives 100 and x
  // = -20 gives -50.
  const double startX = std::floor(c.x / s.gridX) * s.gridX;
  const double startY = std::floor(c.y / s.gridY) * s.gridY;
  // A spacing of 50 gives 20 columns and 15 rows; the loops include both ends, so 21 vertical and
  // 16 horizontal lines are made.
  const int columns = static_cast<int>(EDITOR_VIEW_WIDTH / s.gridX);
  const int rows = static_cast<int>(EDITOR_VIEW_HEIGHT / s.gridY);
  for (int i = 0; i <= columns; ++i) {
    const double x = startX + i * s.gridX;
    lines.push_back(lineAt({x, startY}, {x, startY + EDITOR_VIEW_HEIGHT}, x));
  }
  for (int j = 0; j <= rows; ++j) {
    const double y = startY + j * s.gridY;
    lines.push_back(lineAt({startX, y}, {startX + EDITOR_VIEW_WIDTH, y}, y));
  }
  return lines;
}

void draw(RenderContext& ctx, int worldZ) {
  ctx.depth = worldZ;
  for (const GridLine& l : gridLines())
    ctx.line(l.from.x, l.from.y, l.to.x, l.to.y, l.color, l.thickness);
}

}  // namespace quop::GridSnapManager
