/*
 * Converts points between spaces, searches node trees, does small vector arithmetic and spring
 * smoothing, and tiles a bitmap along a line. The spring's velocity stays with the caller, who
 * passes the same variable back at each step. Horizontal and vertical tiling share one routine,
 * which works out the run along one axis and assigns x and y only when it draws.
 */
#include "core/helpers.h"


#include <cmath>
#include <numbers>

#include "core/constants.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/gfx/bitmap.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop {

Vec2 convertScreenToWorld(double x, double y) { return director().screenToWorld({x, y}); }
Vec2 convertWorldToScreen(double x, double y) { return director().worldToScreen({x, y}); }

Vec2 convertWorldToParent(double x, double y, const Node& child) {
  const Node* parent = child.parent();
  return parent ? parent->worldToLocal({x, y}) : Vec2{x, y};
}

// The result has length 1: 0 gives (1, 0), and pi / 2 gives (0, 1) up to rounding.
Vec2 convertRadianToVector(double radians) { return {std::cos(radians), std::sin(radians)}; }
double rad2Degree(double radians) { return radians * 180.0 / std::numbers::pi; }
double degree2Rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

bool isAdditionalSensor(int tag) {
  return tag == PLAYER_SENSOR_TYPE || tag == PLAYER_CRAWLSENSOR_TYPE ||
         tag == EXPLOSION_SENSOR_TYPE || tag == PLAYER_CRAWLHELPERSENSOR_TYPE ||
         tag == PLAYER_JUMPBOTTOMSENSOR_TYPE;
}

void getNodeWithSpecificTypeRecursively(std::vector<Handle<Node>>& out, Node& root, int type) {
  // An explicit stack keeps a deep tree from using up the call stack.
  std::vector<Node*> stack{&root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->gameObject() && n->gameObject()->find(type)) out.emplace_back(n);
    // Children are pushed last to first, so the first is popped next and its whole subtree comes
    // before its siblings.
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
  }
}

double getDistance(double x1, double y1, double x2, double y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}
double getLength(double x, double y) { return std::sqrt(x * x + y * y); }

// The factor is not clamped: from 10 to 20, 0.5 gives 15 and 1.5 gives 25.
Vec2 interpolateVec2(Vec2 src, Vec2 dst, double i) {
  return {src.x + (dst.x - src.x) * i, src.y + (dst.y - src.y) * i};
}
double interpolate(double a, double b, double i) { return a + (b - a) * i; }

Vec2 springInterpolate(Vec2 src, Vec2 dst, double smoothTime, Vec2& vel, double dt) {
  // Written as a negation so that NaN is caught as well as zero and negative times.
  if (!(smoothTime > 0)) {
    static bool warned = false;
    if (!warned)
      logWarning("springInterpolate: smooth time ", smoothTime,
                 " is not above 0; the move lands at once");
    warned = true;
    vel = {0, 0};
    return dst;
  }
  const double omega = 2.0 / smoothTime;
  const double k = omega * dt;
  const double e = 1.0 / (1.0 + k + 0.48 * k * k + 0.235 * k * k * k);
  auto axis = [&](double s, double d, double& v) {
    const double c = s - d;
    // The offset t needs the old velocity, so it is computed before v is overwritten. With those
    // numbers, an offset of 10 at rest gives t = 4, a new velocity of about -10.7 and a new offset
    // of about 9.38.
    const double t = (v + omega * c) * dt;
    v = (v - omega * t) * e;
    return d + (c + t) * e;
  };
  double x = axis(src.x, dst.x, vel.x);
  double y = axis(src.y, dst.y, vel.y);
  return {x, y};
}

Vec2 normalize(Vec2 v) {
  double len = getLength(v.x, v.y);
  if (len == 0) return {0, 0};
  return {v.x / len, v.y / len};
}

double dotProduct(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// A positive angle turns +x toward +y: (1, 0) by pi / 2 gives (0, 1) up to rounding.
Vec2 rotateVec2(Vec2 v, double a) {
  return {std::cos(a) * v.x - std::sin(a) * v.y, std::sin(a) * v.x + std::cos(a) * v.y};
}

double randomFloat(double min, double max) { return rng().uniform(min, max); }

// NaN fails both comparisons and comes back unchanged.
double clamp(double x, double min, double max) {
  if (x < min) x = min;
  if (x > max) x = max;
  return x;
}

namespace {

// Runs longer than this many copies are a mistake of the caller, not a line to draw.
constexpr double kMaxCopies = 1e6;

// Tiles along x (horizontal) or y, at `across` on the other axis. A whole copy is drawn as
// the region of the bitmap's full extent, a piece as the region [cut, cut + length).
void tileRun(const char* who, ALLEGRO_BITMAP* bitmap, double from, double to, double across,
             bool horizontal) {
  if (!bitmap) {
    logWarning(who, ": no bitmap to tile");
    return;
  }
  const double w = rawBitmapWidth(bitmap), h = rawBitmapHeight(bitmap);
  const double along = horizontal ? w : h;
  // A bitmap without extent would make the division below meaningless.
  if (!(along > 0)) return;
  const double count = std::fabs(to - from) / along;
  // This must precede the cast to long, which is undefined for NaN, infinity or a value out of
  // range.
  if (!std::isfinite(count) || count > kMaxCopies) {
    logWarning(who, ": a run from ", from, " to ", to, " is not drawn");
    return;
  }
  auto place = [&](double at, double cut, double length) {
    const auto f = [](double v) { return static_cast<float>(v); };
    if (horizontal)
      drawRawRegion(bitmap, f(cut), 0, f(length), f(h), f(at), f(across));
    else
      drawRawRegion(bitmap, 0, f(cut), f(w), f(length), f(across), f(at));
  };
  // For a width of 32 and a run from 0 to 100, count is 3.125: whole copies at 0, 32 and 64, then
  // r = 4 drawn at 96 from the region [0, 4).
  const double whole = std::floor(count);
  const long n = static_cast<long>(whole);
  const double r = (count - whole) * along;
  // Equal ends give -1 here, but count is then 0 and nothing is drawn.
  const double dir = to > from ? 1.0 : -1.0;
  for (long i = 0; i < n; ++i) place(from + dir * along * static_cast<double>(i), 0, along);
  if (r <= 0) return;
  // Running back from 100 to 0 with width 32, the copies stand at 100, 68 and 36. The piece [28,
  // 32) is drawn at 32, so it ends at 36, where the last copy begins.
  if (dir > 0)
    place(from + along * whole, 0, r);  // the bitmap's leading part
  else
    place(from - along * whole + (along - r), along - r, r);  // its trailing part
}

}  // namespace

void horizontalTileBitmap(ALLEGRO_BITMAP* bitmap, double sx, double dx, double y) {
  tileRun("horizontalTileBitmap", bitmap, sx, dx, y, true);
}

void verticalTileBitmap(ALLEGRO_BITMAP* bitmap, double sy, double dy, double x) {
  tileRun("verticalTileBitmap", bitmap, sy, dy, x, false);
}

}  // namespace quop
