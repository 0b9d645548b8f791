// Shared helpers: screen, world and parent-space conversions, the sensor-tag test, a node
// search by component type, small vector and number functions, a critically damped spring
// step, and the tiling of a bitmap along a line.
#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handle.h"

struct ALLEGRO_BITMAP;

namespace quop {

class Node;

// --- Space conversions, through the director's world view (its camera).
Vec2 convertScreenToWorld(double x, double y);
Vec2 convertWorldToScreen(double x, double y);
// The world point in the local space of the child's parent (the world itself for a node
// without parent).
Vec2 convertWorldToParent(double x, double y, const Node& child);
Vec2 convertRadianToVector(double radians);
double rad2Degree(double radians);
double degree2Rad(double degrees);

// --- Fixtures and node trees.
// True for the tags of the hero's extra sensors and the explosion's blast sensor, which
// contact handlers skip.
bool isAdditionalSensor(int fixtureTag);
// Appends (never clears) every node of the tree, root included, whose game object has a
// component of `type`: depth first, a node before its children, children in order.
void getNodeWithSpecificTypeRecursively(std::vector<Handle<Node>>& out, Node& root, int type);

// --- Vectors and numbers.
double getDistance(double x1, double y1, double x2, double y2);
double getLength(double x, double y);
Vec2 interpolateVec2(Vec2 src, Vec2 dst, double i);
double interpolate(double a, double b, double i);
// One step of a critically damped spring from src toward dst; updates `vel`. A smooth time
// that is not above 0 lands on dst at rest.
Vec2 springInterpolate(Vec2 src, Vec2 dst, double smoothTime, Vec2& vel, double dt);
// The unit vector; (0, 0) for a vector of length 0.
Vec2 normalize(Vec2 v);
double dotProduct(Vec2 a, Vec2 b);
Vec2 rotateVec2(Vec2 v, double radians);
// min + (max - min) x r, r uniform in [0, 1), from the engine's seedable source.
double randomFloat(double min, double max);
// min if x < min; then max if x > max; else x (with min > max the result is max).
double clamp(double x, double min, double max);

// --- Drawing onto the current target, at height y (or at x), with no flags. The run goes
// from sx toward dx in whole copies; the remaining piece stands at the far end, cut from
// the side that joins the last whole copy.
void horizontalTileBitmap(ALLEGRO_BITMAP* bitmap, double sx, double dx, double y);
void verticalTileBitmap(ALLEGRO_BITMAP* bitmap, double sy, double dy, double x);

}  // namespace quop
