// The objects levels are made of, each made the way the editor makes it: an editor-object
// node (a picture tile or an empty object with the editor's receivers) carrying the
// physics body, fixture and level-object component of its kind. The level builder places
// them; the prefab writer stores one of each kind as the editor's palette entries.
#pragma once

#include <memory>
#include <string>

#include "engine/base/geometry.h"

namespace quop {
class Node;
}

namespace quop::levels {

// --- Geometry. Strips run from x0 to x1 with their top at `top`; columns stand at x from
// `top` to `bottom`. Each has one box fixture centred on its node, so that the hero can grab
// the corners of a strip's or a wall's top edge.
inline constexpr double STRIP_HEIGHT = 64;  // the ground tiles' height
inline constexpr double COLUMN_WIDTH = 64;
// Ground reaches down to `bottom` (at least one tile row); snowy ground for Christmas.
std::unique_ptr<Node> makeGround(double x0, double x1, double top, double bottom, bool snowy);
// An unseen deadly line below a level, so that a fall out of it ends in a death.
std::unique_ptr<Node> makeFallLine(double x0, double x1, double y);
std::unique_ptr<Node> makeWall(double x, double top, double bottom);
// A post that turns walking actors round (and, with `sign`, a swinging sign on it).
std::unique_ptr<Node> makeTurn(double x, double top, double bottom, bool sign);
std::unique_ptr<Node> makeLadder(double x, double top, double bottom);
// A row of spikes whose points are at `top`; deadly to every actor.
std::unique_ptr<Node> makeSpikes(double x0, double x1, double top);

// --- The hero's start and end. `feet` is the y of the ground they stand on; `facing` +1
// right, -1 left.
std::unique_ptr<Node> makeSpawnPoint(Vec2 at, int facing);
std::unique_ptr<Node> makeGoal(Vec2 at, int facing);

// --- Collectables, centred at `at`.
std::unique_ptr<Node> makeStar(Vec2 at);
std::unique_ptr<Node> makeCoin(Vec2 at);
std::unique_ptr<Node> makeBigCoin(Vec2 at);
std::unique_ptr<Node> makeKey(Vec2 at);
std::unique_ptr<Node> makeChest(Vec2 at, int suitIndex);

// --- The enemy, standing on the ground at `at` and walking towards `facing`.
std::unique_ptr<Node> makeRedApple(Vec2 at, int facing);

// --- Markers the editor shows and play hides.
std::unique_ptr<Node> makeCameraArea(Vec2 at);
// A tour stop: `index` orders the tour; the camera lingers `idle` seconds and zooms out
// there when `zoom` is above 0 (by that offset).
std::unique_ptr<Node> makeCameraAnchor(Vec2 at, int index, double idle = 0, double zoom = 0);

// --- Decoration: a picture ("data/gfx/<art>") at `at`, in front of the hero for z > 500.
std::unique_ptr<Node> makeDecoration(const std::string& art, Vec2 at, int z, double scale,
                                     bool flip);

// Sets up every module whose components the makers add (idempotent).
void setupObjectModules();

}  // namespace quop::levels
